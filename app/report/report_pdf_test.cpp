// A multi-page report drawn with every block, checked with tools that do not
// share our code: Poppler's utilities and qpdf.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <fmt/format.h>

#include <array>
#include <set>
#include <sstream>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>

#include "app/report/pdf_document.hpp"
#include "app/report/report_assets.hpp"
#include "app/report/report_blocks.hpp"
#include "app/report/report_chart.hpp"

namespace vibrel {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Where the fixture put what the pixel test looks at.
struct SampleMarks {
  // A 1-based page number as ReportCanvas::page_number counts it; the pixel test reads it to pick
  // the page to render.
  unsigned band_page = 0;
  double band_top_mm = 0;  // top of the enveloped chart's plot area
  // The final page count, compared with the count from pdfinfo and with the number of per-page
  // layer groups.
  unsigned pages = 0;
};

// A report of several pages: headings, rows (one with a value wider than
// the page, one set in the mono font for its Greek letter, one with a
// character no font has), a paragraph, a table across a page break, a chart
// with a band and long thinned charts.
std::string sample_report_pdf(SampleMarks* marks = nullptr) {
  // Using the same date text on both builds lets SameDrawingGivesTheSameBytes compare whole files.
  Result<ReportCanvas> started = start_report_canvas("lundi 14 décembre 2026 à 09:15");
  EXPECT_TRUE(started.ok()) << started.error();
  ReportCanvas& c = *started;
  draw_heading(c, "Géométrie");
  draw_row(c, "forme du vibrel", "arc de cercle");
  draw_row(c, "longueur développée", "125.66 mm");
  // The η row exercises the mono-font switch for a Greek letter. The "aοb" row holds a character
  // that the extracted text later lacks.
  draw_row(c, "frottement interne η", "1e-4");
  draw_row(c, "rapport f₂ / f₁", "1.4142");
  draw_row(c, "aοb", "omicron");
  // This value is too long for one line; the extracted text shows it wrapped after "3.0 mm,".
  draw_row(c, "fraisage",
           "fraise Ø 2.00 mm, milieu à 40.00 mm du talon, passe de 3.0 mm, angle 15°, profondeur 0.050 mm");
  draw_paragraph(c,
                 "Valeurs calculées par vibrel-sim : poutre d'Euler-Bernoulli avec correction de Timoshenko pour le "
                 "vibrel droit, éléments finis de poutre 3D pour toutes les formes.",
                 LABEL_GREY);
  draw_heading(c, "Modes par éléments finis");
  // A header and 40 rows carry the table across a page break, and the final row is looked for in
  // the extracted text.
  std::vector<std::vector<std::string>> rows = {{"mode", "fréquence [Hz]", "note", "part de la famille", "τ [s]"}};
  for (int i = 0; i < 40; ++i) {
    rows.push_back({fmt::format("axe 1 #{}", i + 1), fmt::format("{}.0", 440 + 100 * i), "la3 +0 ct", "97 %", "—"});
  }
  draw_table(c, {0, 44, 76, 108, 145}, rows);
  draw_heading(c, "Réponse à la frappe");
  // The band starts as an engaged empty vector so that points can be pushed through the optional.
  ChartSeries envelope{{}, std::vector<Point2>{}, ACCENT};
  for (int i = 0; i <= 600; ++i) {
    // 601 samples of exp(−t)·|cos 3t| over 0 to 3 s, mirrored to −e for the band's other edge.
    const double t = i * 0.005, e = std::exp(-t) * std::abs(std::cos(3 * t));
    envelope.series_points.push_back({t, e});
    envelope.band_points->push_back({t, -e});
  }
  // Asking for the same room draw_chart will ask for puts any page break here, so the page and
  // cursor noted next belong to the chart. 4 mm lower is where draw_chart puts the top of the
  // plot.
  ensure_room(c, 16 + 34);
  if (marks) *marks = {c.page_number, c.cursor_y - 4, 0};
  draw_chart(c, "Enveloppe des deux notes du doublet", 34, {0, 3, false}, -1.05, 1.05, envelope, "t [s]",
             "amplitude relative");
  ChartSeries amplitude{{}, std::nullopt, ORANGE};
  // 4001 frequencies spaced evenly on a log scale, from 20 Hz at i = 0 to 20 kHz at i = 4000, as
  // 20·1000^(i/4000).
  for (int i = 0; i <= 4000; ++i) {
    const double f = 20 * std::pow(1000.0, i / 4000.0);
    amplitude.series_points.push_back({f, -60 + 50 * std::sin(f / 300)});
  }
  // Chunks of three leave 1334 points, each the peak of its chunk.
  amplitude.series_points = decimate_by_extreme(amplitude.series_points, 1500, true);
  for (int k = 0; k < 4; ++k) {
    draw_heading(c, fmt::format("Réponse en fréquence {}", k + 1));
    draw_chart(c, "Amplitude", 40, {20, 20000, true}, -120, 0, amplitude, "f [Hz]", "dB");
  }
  if (marks) marks->pages = c.page_number;
  Result<std::string> bytes = report_pdf_bytes(c);
  EXPECT_TRUE(bytes.ok()) << bytes.error();
  // Returning an empty string on failure lets each test fail on its own checks rather than crash.
  return bytes.ok() ? *bytes : std::string();
}

struct ToolRun {
  std::string out, err;
  int status = -1;
};

ToolRun run_tool(const std::string& command) {
  // The file is named after the process id because tests run in separate processes at once and
  // must not share an error file.
  const fs::path err_file = fs::temp_directory_path() / ("report-tool-" + std::to_string(::getpid()) + ".err");
  ToolRun run;
  // popen hands the command to the shell, so standard error can be redirected to the file while
  // standard output is read through the pipe.
  FILE* pipe = ::popen((command + " 2>" + err_file.string()).c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) run.out.append(buffer, n);
  // pclose returns the wait status, which is 0 only for a normal exit with code 0; the status
  // stays −1 when popen itself failed.
  run.status = ::pclose(pipe);
  std::ifstream err(err_file);
  run.err.assign(std::istreambuf_iterator<char>(err), {});
  fs::remove(err_file);
  return run;
}

class ReportPdf : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    marks_ = new SampleMarks;
    bytes_ = new std::string(sample_report_pdf(marks_));
    // Each test runs in a process of its own, several at once: the tools
    // read this process's copy, and the kept copy is replaced whole.
    file_ = new fs::path(fs::temp_directory_path() / ("report-sample-" + std::to_string(::getpid()) + ".pdf"));
    std::ofstream(*file_, std::ios::binary) << *bytes_;
    const fs::path dir = fs::path(VIBREL_SOURCE_DIR) / "test-artifacts" / "report";
    fs::create_directories(dir);
    // A rename within one directory moves the name sample.pdf to the finished file in one step.
    const fs::path kept = dir / ("sample.pdf." + std::to_string(::getpid()));
    std::ofstream(kept, std::ios::binary) << *bytes_;
    fs::rename(kept, dir / "sample.pdf");
  }
  static void TearDownTestSuite() {
    fs::remove(*file_);
    delete marks_;
    delete bytes_;
    delete file_;
  }
  static fs::path file() { return *file_; }
  // Runs a tool on the sample file; it must succeed and say nothing on
  // standard error.
  static std::string tool(const std::string& command, const std::string& after = "") {
    // The path is single-quoted for the shell. `after` comes after it, such as " -" to send
    // pdftotext's output to standard output.
    const ToolRun run = run_tool(command + " '" + file().string() + "'" + after);
    EXPECT_EQ(run.status, 0) << command;
    EXPECT_EQ(run.err, "") << command;
    return run.out;
  }
  // These are heap-allocated static pointers, created in SetUpTestSuite and freed in
  // TearDownTestSuite, once per process.
  static SampleMarks* marks_;
  static std::string* bytes_;
  static fs::path* file_;
};

SampleMarks* ReportPdf::marks_ = nullptr;
std::string* ReportPdf::bytes_ = nullptr;
fs::path* ReportPdf::file_ = nullptr;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST_F(ReportPdf, IsAnA4Version13DocumentWithItsTitle) {
  const std::string info = tool("pdfinfo");
  EXPECT_THAT(info, HasSubstr("Title:           Rapport de vibrel : géométrie et caractéristiques\n"));
  EXPECT_THAT(info, HasSubstr("PDF version:     1.3\n"));
  EXPECT_THAT(info, HasSubstr("Page size:       595.276 x 841.89 pts (A4)\n"));
  EXPECT_THAT(info, HasSubstr(fmt::format("Pages:           {}\n", marks_->pages)));
  EXPECT_GE(marks_->pages, 3u);
  EXPECT_LT(bytes_->size(), 150'000u);
  EXPECT_THAT(tool("qpdf --check"), HasSubstr("No syntax or stream encoding errors found"));
}

// The words of a line, split at white space.
std::vector<std::string> tokens(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

// The columns of a laid-out line: text split at runs of two or more spaces.
std::vector<std::string> columns(const std::string& line) {
  std::vector<std::string> out;
  // For example, "  forme du vibrel     arc de cercle" gives {"forme du vibrel", "arc de cercle"};
  // single spaces stay inside a column.
  std::size_t at = line.find_first_not_of(' ');
  while (at != std::string::npos) {
    const std::size_t gap = line.find("  ", at);
    out.push_back(line.substr(at, gap == std::string::npos ? std::string::npos : gap - at));
    at = gap == std::string::npos ? gap : line.find_first_not_of(' ', gap);
  }
  return out;
}

TEST_F(ReportPdf, EmbedsExactlyThreeSubsetCidTrueTypeFontsWithToUnicode) {
  const std::vector<std::string> lines = lines_of(tool("pdffonts"));
  // pdffonts prints two header lines and then one line per font, so five lines means exactly three
  // fonts.
  ASSERT_EQ(lines.size(), 5u);
  std::set<std::string> names;
  for (std::size_t i = 2; i < lines.size(); ++i) {
    const std::vector<std::string> t = tokens(lines[i]);
    // There are nine tokens because the type is two words and the object reference is two numbers.
    ASSERT_EQ(t.size(), 9u) << lines[i];
    // name, type (two words), encoding, embedded, subset, ToUnicode, object
    EXPECT_EQ(std::vector<std::string>(t.begin() + 1, t.begin() + 7),
              (std::vector<std::string>{"CID", "TrueType", "Identity-H", "yes", "yes", "yes"}))
        << lines[i];
    const std::string& name = t[0];
    ASSERT_GT(name.size(), 7u);
    // A subset font's name starts with six capital letters and '+'; stripping those seven
    // characters leaves the base font name.
    EXPECT_TRUE(std::all_of(name.begin(), name.begin() + 6, [](char c) { return c >= 'A' && c <= 'Z'; })) << name;
    EXPECT_EQ(name[6], '+') << name;
    names.insert(name.substr(7));
  }
  EXPECT_EQ(names, (std::set<std::string>{"SpaceGrotesk-Regular", "SpaceGrotesk-Bold", "JetBrainsMono-Regular"}));
}

TEST_F(ReportPdf, EveryPageHasOneLayerNamedContenu) {
  // Dictionaries are not compressed: each page's optional-content group
  // stands in the file as written.
  const std::string contenu = "/Type /OCG /Name <FEFF0063006F006E00740065006E0075>";
  std::size_t count = 0;
  // Each find restarts one byte after the last hit, so every occurrence of the dictionary text is
  // counted; one per page is expected.
  for (std::size_t at = bytes_->find(contenu); at != std::string::npos; at = bytes_->find(contenu, at + 1)) ++count;
  EXPECT_EQ(count, marks_->pages);
}

TEST_F(ReportPdf, TextExtractsInOrderWithLabelAndValueOnOneLine) {
  // -layout keeps a line's columns apart with runs of spaces, which columns() relies on.
  const std::string text = tool("pdftotext -layout", " -");
  std::size_t at = 0;
  for (const char* expected : {"Rapport de vibrel : géométrie et caractéristiques", "vibrel-sim · lundi 14 décembre",
                               "Géométrie", "Modes par éléments finis", "page 1", "Rapport de vibrel", "Réponse à la frappe",
                               "page 2", "Réponse en fréquence 4"}) {
    // Searching from the previous hit's position checks that the texts appear in this order,
    // across the headers and footers of pages 1 and 2.
    const std::size_t found = text.find(expected, at);
    EXPECT_NE(found, std::string::npos) << expected;
    if (found != std::string::npos) at = found;
  }
  const std::vector<std::string> lines = lines_of(text);
  auto has_row = [&](std::vector<std::string> want) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return columns(l) == want; });
  };
  EXPECT_TRUE(has_row({"forme du vibrel", "arc de cercle"}));
  EXPECT_TRUE(has_row({"frottement interne η", "1e-4"}));
  EXPECT_TRUE(has_row({"rapport f₂ / f₁", "1.4142"}));
  EXPECT_TRUE(has_row({"ab", "omicron"}));  // Space Grotesk has no omicron: left out
  EXPECT_TRUE(has_row({"fraisage", "fraise Ø 2.00 mm, milieu à 40.00 mm du talon, passe de 3.0 mm,"}));
  // The wrapped value's second line has no label column.
  EXPECT_TRUE(has_row({"angle 15°, profondeur 0.050 mm"}));
  EXPECT_TRUE(has_row({"axe 1 #40", "4340.0", "la3 +0 ct", "97 %", "—"}));
  // The last page's footer puts the maker line and the final page number on one line.
  EXPECT_TRUE(has_row({std::string(report_maker_line), fmt::format("page {}", marks_->pages)}));
}

TEST_F(ReportPdf, DrawsTheLogoOnEveryPageAt16Millimetres) {
  const std::vector<std::string> lines = lines_of(tool("pdfimages -list"));
  // Two header lines, then one image line per page.
  ASSERT_EQ(lines.size(), 2 + marks_->pages);
  // 300 pixels over 16 mm: 476 pixels per inch.
  for (std::size_t i = 2; i < lines.size(); ++i) {
    const std::vector<std::string> t = tokens(lines[i]);
    ASSERT_GE(t.size(), 14u) << lines[i];
    EXPECT_EQ(t[0], std::to_string(i - 1));
    EXPECT_EQ(std::vector<std::string>(t.begin() + 2, t.begin() + 10),
              (std::vector<std::string>{"image", "245", "300", "rgb", "3", "8", "image", "no"}))
        << lines[i];
    // Columns 12 and 13 are the x and y resolutions; equal values mean the image is not stretched.
    EXPECT_EQ(t[12], "476");
    EXPECT_EQ(t[13], "476");
    EXPECT_EQ(t[10], tokens(lines[2])[10]) << "every page draws the one stored copy";
  }
}

struct Ppm {
  int width = 0, height = 0;
  std::string pixels;
  std::array<int, 3> at(double x_mm, double y_mm, double dpi) const {
    // Millimetres from the lower-left corner become a pixel column and a row counted from the top
    // of the 297 mm page. At 200 dpi, y 264 mm is row (297 − 264) / 25.4 × 200 ≈ 259.
    const int x = static_cast<int>(x_mm / 25.4 * dpi), y = static_cast<int>((297 - y_mm) / 25.4 * dpi);
    const auto* p = reinterpret_cast<const unsigned char*>(&pixels[3 * (static_cast<std::size_t>(y) * width + x)]);
    return {p[0], p[1], p[2]};
  }
};

Ppm read_ppm(const std::string& bytes) {
  std::istringstream in(bytes);
  std::string magic;
  int max = 0;
  Ppm ppm;
  in >> magic >> ppm.width >> ppm.height >> max;
  // Skips the single whitespace byte that ends a P6 header, before the binary pixels.
  in.get();
  ppm.pixels.assign(std::istreambuf_iterator<char>(in), {});
  EXPECT_EQ(magic, "P6");
  EXPECT_EQ(ppm.pixels.size(), 3u * ppm.width * ppm.height);
  return ppm;
}

std::array<int, 3> bytes_of(Rgb c) {
  // A channel fraction is scaled to 0–255 and rounded: ACCENT's red, 0.075, gives 19.
  return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
          static_cast<int>(std::lround(c.b * 255))};
}

TEST_F(ReportPdf, RendersRulesBandFillAndLogoInTheirColours) {
  constexpr double dpi = 200;
  const std::string page = std::to_string(marks_->band_page);
  // Only the page holding the band chart is rendered, at 200 dpi.
  const Ppm ppm = read_ppm(tool(fmt::format("pdftoppm -r {} -f {} -l {}", dpi, page, page)));
  ASSERT_GT(ppm.width, 0);
  // A4 is 210 mm wide, which is 210 / 25.4 × 200 ≈ 1653.5 pixels.
  EXPECT_NEAR(ppm.width, 210 / 25.4 * dpi, 1);
  auto close_to = [](std::array<int, 3> got, std::array<int, 3> want) {
    for (int c = 0; c < 3; ++c) {
      if (std::abs(got[c] - want[c]) > 6) return false;
    }
    return true;
  };
  const std::array<int, 3> white{255, 255, 255};
  EXPECT_TRUE(close_to(ppm.at(100, 268, dpi), white));  // paper between the rule and the title
  EXPECT_TRUE(close_to(ppm.at(100, 264, dpi), bytes_of(ACCENT)));  // top rule, 0.6 pt
  EXPECT_TRUE(close_to(ppm.at(25, 272.4, dpi), bytes_of(INK)));  // the logo's rule between "QU" and "IB"
  // Inside the band of the envelope, clear of grid lines: the series colour
  // lightened to 0.75 + 0.25 c.
  const Rgb fill{0.75 + 0.25 * ACCENT.r, 0.75 + 0.25 * ACCENT.g, 0.75 + 0.25 * ACCENT.b};
  // x 34 mm is 2 mm right of the plot's left edge and the t = 0 gridline, at t ≈ 0.04 s, where the
  // band reaches about ±0.96. A y fraction of 0.619 of −1.05 to 1.05 is y ≈ 0.25: between the
  // gridlines at 0 and 0.5, and inside the band.
  EXPECT_TRUE(close_to(ppm.at(34, marks_->band_top_mm - 34 * (1 - 0.619), dpi), bytes_of(fill)));
  // Kept beside the PDF for a look by eye.
  tool(fmt::format("pdftoppm -r 100 -png -singlefile -f {} -l {}", page, page),
       " '" + (fs::path(VIBREL_SOURCE_DIR) / "test-artifacts" / "report" / "sample-page").string() + "'");
}

// A second build in the same process must give identical bytes, so nothing in the output may
// depend on time, addresses or run order.
TEST_F(ReportPdf, SameDrawingGivesTheSameBytes) { EXPECT_EQ(sample_report_pdf(), *bytes_); }

TEST(PdfDocument, RefusesBytesThatAreNotATrueTypeFont) {
  PdfDocument document("titre");
  for (std::string_view bad : {std::string_view(), std::string_view("not a font at all")}) {
    Result<PdfFontId> font = document.add_font(bad);
    ASSERT_FALSE(font.ok());
    EXPECT_THAT(font.error(), StartsWith("police illisible")) << font.error();
  }
}

// A viewer stops drawing a page at an operand such as "nan": a number that is
// not finite, given to any drawing call, fails the whole document.
TEST(PdfDocument, ANumberThatIsNotFiniteFailsTheDocument) {
  const double not_a_number = std::nan(""), infinite = std::numeric_limits<double>::infinity();
  // Values are cast to float where the drawing calls take floats; NaN and infinity stay non-finite
  // as floats.
  const auto f = [](double v) { return static_cast<float>(v); };
  const std::vector<std::function<void(PdfDocument&, PdfFontId)>> calls = {
      [&](PdfDocument& d, PdfFontId) { d.set_fill_colour(0, {not_a_number, 0, 0}); },
      [&](PdfDocument& d, PdfFontId) { d.set_stroke_colour(0, {0, infinite, 0}); },
      [&](PdfDocument& d, PdfFontId) { d.set_line_width(0, f(not_a_number)); },
      [&](PdfDocument& d, PdfFontId font) { d.show_text(0, font, 9, {f(not_a_number), f(not_a_number)}, U"Section"); },
      [&](PdfDocument& d, PdfFontId font) { d.show_text(0, font, f(infinite), {10, 10}, U"Section"); },
      [&](PdfDocument& d, PdfFontId) { d.stroke_path(0, {{10, 10}, {f(-infinite), 20}}, true); },
      [&](PdfDocument& d, PdfFontId) { d.paint_polygon(0, {{10, 10}, {20, f(not_a_number)}, {30, 10}}, PolygonPaint::Fill); },
      [&](PdfDocument& d, PdfFontId) { d.draw_image(0, {1, 1, {0, 0, 0}}, {10, 10}, 0); },
  };
  for (std::size_t i = 0; i < calls.size(); ++i) {
    PdfDocument document("titre");
    // Two pages and a valid stroke come first, so the failure must come from the one bad call on
    // page index 0 and not from an empty document.
    document.add_page(210, 297, "contenu");
    document.add_page(210, 297, "contenu");
    Result<PdfFontId> font = document.add_font(space_grotesk_regular_ttf());
    ASSERT_TRUE(font.ok());
    document.stroke_path(0, {{10, 10}, {20, 20}}, false);
    calls[i](document, *font);
    Result<std::string> bytes = document.serialize();
    ASSERT_FALSE(bytes.ok()) << i;
    // Page index 0 is reported as page 1 of the report.
    EXPECT_EQ(bytes.error(), "nombre non fini à dessiner en page 1 du rapport") << i;
  }
}

}  // namespace
}  // namespace vibrel
