// The whole report drawn from fixture records, read back with tools that do
// not share our code: Poppler's utilities and qpdf.

#include <gtest/gtest.h>
#include <numbers>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/report/report_sections.hpp"

namespace vibrel {
namespace {

namespace fs = std::filesystem;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

FeModeRow fe_row(std::string label, double freq, double tau) {
  return {std::move(label), "plan xy", freq, "", 0.97, 1, tau, 0.5, {1, 0}};
}

// The parts every report has.
Report base_report(Form form) {
  Report r;
  r.date = "lundi 14 décembre 2026 à 09:15";
  r.params.form = form;
  r.params.cut_depth_mm = 0.05;
  r.params.cut_pos_mm = 40;
  r.params.eta_heel = {0, 2e-4};
  r.summary = {"arc de cercle", "rayon 15.00 mm, angle 300.0°", "fil rond", "diamètre 0.600 mm",
               "encastré – libre", 78.5398, 0.1742};
  for (int k = 0; k < 24; ++k) {
    const double a = 2 * std::numbers::pi * k / 24;
    r.section.polygon.push_back({0.3 * std::cos(a), 0.3 * std::sin(a)});
  }
  r.section.props.area = 0.2827;
  r.section.props.theta1 = 0.5;
  r.section.props.i1 = 0.00636;
  r.section.props.i2 = 0.00636;
  r.material = {"acier", kMaterials[0].fields};
  return r;
}

// A curved vibrel with every section, long values and many modes.
Report arc_report() {
  Report r = base_report(Form::Arc);
  r.params.cut_length_mm = 3;
  for (int k = 1; k <= 9; ++k) r.params.excluded.push_back("EL" + std::to_string(k) + " · plan xy");
  r.fe = {fe_row("EL1 · plan xy", 440, kInfinity), fe_row("EL1 · selon z", 25000, 1)};
  for (int k = 2; k <= 40; ++k) r.fe.push_back(fe_row("EL" + std::to_string(k) + " · selon z", 440.0 * k, 0.5));
  StrikeResponse s{"EL4 · plan xy", "EL4 · selon z", 0.36, 0.64, 3, 1200, 0.5625, "« whoua-whoua » net", {}};
  for (int k = 0; k < 600; ++k) s.env.push_back({k * 0.005, std::abs(std::cos(std::numbers::pi * 3 * k * 0.005))});
  r.strike_response = s;
  ReportMotion m{0.02, 78.5, {0.004, 0.25, 0.1}, {}, {}, {}};
  for (int k = 0; k < 600; ++k) {
    const double t = k * 0.004, e = std::exp(-t);
    m.t_s.push_back(t);
    m.min_mm.push_back({-0.004 * e, -0.25 * e, -0.1 * e});
    m.max_mm.push_back({0.004 * e, 0.25 * e, 0.1 * e});
  }
  r.motion = m;
  for (int k = 0; k <= 3000; ++k) {
    const double f = 20 * std::pow(1000.0, k / 3000.0);
    r.frequency_response.push_back({f, -60 + 50 * std::sin(f / 300), -90 - 80 * std::sin(f / 500)});
  }
  for (int k = 0; k < 4000; ++k) r.spectrum.push_back({k * 4.0, -100 + 90 * std::exp(-std::pow(k - 300, 2) / 50)});
  for (int k = 1; k <= 14; ++k) r.partials_hz.push_back(440.4 * k);
  return r;
}

// A straight vibrel without finite-element modes, motion or sound.
Report straight_report() {
  Report r = base_report(Form::Straight);
  r.params.cut_length_mm = 3;
  BendingModeRow b;
  b.name = "EL1";
  b.f1 = 1000;
  b.f1t = 999;
  b.f2 = 1400;
  b.f2t = 1398;
  b.note1 = "si4 +3 ct";
  b.tau1 = kInfinity;
  b.tau2 = 2;
  r.bending = {b};
  b.name = "EL2";
  b.note1.reset();
  r.bending.push_back(b);
  r.torsion = {5000, 15000, 25000, 35000, 45000, 55000, 65000, 75000};
  return r;
}

std::string run(const std::string& command) {
  const fs::path err_file = fs::temp_directory_path() / ("report-sections-" + std::to_string(::getpid()) + ".err");
  FILE* pipe = ::popen((command + " 2>'" + err_file.string() + "'").c_str(), "r");
  std::string out;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  EXPECT_EQ(::pclose(pipe), 0) << command;
  std::ifstream err(err_file);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(err), {}), "") << command;
  fs::remove(err_file);
  return out;
}

fs::path written(const std::string& name, const Report& r) {
  Result<std::string> pdf = build_report_pdf(r);
  EXPECT_TRUE(pdf.ok()) << pdf.error();
  const fs::path dir = fs::path(VIBREL_SOURCE_DIR) / "test-artifacts" / "report";
  fs::create_directories(dir);
  std::ofstream(dir / name, std::ios::binary) << (pdf.ok() ? *pdf : "");
  return dir / name;
}

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// The text with every run of white space made one space: the words of a
// value that wraps read on as one line.
std::string flowing(const std::string& text) {
  std::istringstream words(text);
  std::string out, word;
  while (words >> word) out += (out.empty() ? "" : " ") + word;
  return out;
}

// The value after `name` on its line of pdfinfo's output, spaces collapsed.
std::string info_field(const std::string& info, const std::string& name) {
  std::istringstream lines(info);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(name + ":")) return flowing(line.substr(name.size() + 1));
  }
  return "";
}

// The headings found in the text, in order.
std::vector<std::string> headings_in(const std::string& text) {
  static const char* all[] = {"Géométrie", "Section\n", "Matière", "Modes de flexion (formules de la poutre droite)",
                              "Modes par éléments finis", "Frappe et amortissement", "Réponse à la frappe",
                              "Mouvement après la frappe", "Réponse en fréquence", "Spectre du son (FFT)",
                              "Portée de ce rapport"};
  std::vector<std::pair<std::size_t, std::string>> found;
  for (const char* h : all) {
    const std::size_t at = text.find(std::string("\n") + h);
    if (at != std::string::npos) found.emplace_back(at, h);
  }
  std::sort(found.begin(), found.end());
  std::vector<std::string> out;
  for (auto& [at, h] : found) out.push_back(h == std::string("Section\n") ? "Section" : h);
  return out;
}

// A label and its value on one line of the laid-out text.
bool has_row(const std::string& text, const std::string& label, const std::string& value) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t l = line.find(label);
    if (l != std::string::npos && line.find(value, l + label.size()) != std::string::npos) return true;
  }
  return false;
}

TEST(ReportSections, CurvedReportAsTheToolsReadIt) {
  const fs::path pdf = written("fixture-arc.pdf", arc_report());
  const std::string info = run("pdfinfo " + quoted(pdf));
  EXPECT_EQ(info_field(info, "PDF version"), "1.3");
  EXPECT_EQ(info_field(info, "Title"), "Rapport de vibrel : géométrie et caractéristiques");
  EXPECT_EQ(info_field(info, "Page size"), "595.276 x 841.89 pts (A4)");
  const int page_count = std::stoi(info_field(info, "Pages"));
  EXPECT_GE(page_count, 4);
  // Two header lines, then exactly three fonts, each an embedded subset
  // CID TrueType font with a ToUnicode map.
  std::istringstream font_lines(run("pdffonts " + quoted(pdf)));
  std::vector<std::string> fonts;
  for (std::string line; std::getline(font_lines, line);) fonts.push_back(flowing(line));
  ASSERT_EQ(fonts.size(), 2u + 3u);
  for (std::size_t i = 2; i < fonts.size(); ++i) {
    EXPECT_NE(fonts[i].find(" CID TrueType Identity-H yes yes yes "), std::string::npos) << fonts[i];
  }
  EXPECT_NE(run("qpdf --check " + quoted(pdf)).find("No syntax or stream encoding errors"), std::string::npos);

  const std::string text = run("pdftotext -layout " + quoted(pdf) + " -");
  EXPECT_EQ(headings_in(text), (std::vector<std::string>{"Géométrie", "Section", "Matière", "Modes par éléments finis",
                                                         "Frappe et amortissement", "Réponse à la frappe",
                                                         "Mouvement après la frappe", "Réponse en fréquence",
                                                         "Spectre du son (FFT)", "Portée de ce rapport"}));
  for (int k = 1; k <= page_count; ++k) EXPECT_NE(text.find("page " + std::to_string(k)), std::string::npos) << k;
  EXPECT_TRUE(has_row(text, "longueur développée", "78.54 mm"));
  EXPECT_TRUE(has_row(text, "masse", "0.174 g"));
  EXPECT_TRUE(has_row(text, "I₁, axe 1 · note basse", "0.00636 mm⁴ à 28.6°"));
  EXPECT_TRUE(has_row(text, "I₂, axe 2 · note haute", "0.00636 mm⁴ à 118.6°"));
  EXPECT_TRUE(has_row(text, "frottement interne η", "1e-4"));
  EXPECT_TRUE(has_row(text, "perte de la matière (banc)", "non mesuré"));
  EXPECT_TRUE(has_row(text, "pertes au talon (banc)", "non mesuré · 2.0e-4"));
  EXPECT_TRUE(has_row(text, "fraisage", "fraise Ø 2.00 mm, milieu à 40.00 mm du talon, passe de 3.0 mm,"));
  EXPECT_TRUE(has_row(text, "battement", "3.0 Hz · 0.25 % de f₁"));
  // Values wider than the page go on below, none of them lost.
  const std::string words = flowing(text);
  EXPECT_NE(words.find("passe de 3.0 mm, angle 0°, profondeur 0.050 mm"), std::string::npos);
  EXPECT_NE(words.find("EL8 · plan xy, EL9 · plan xy"), std::string::npos);
  // The finite-element table: 440 Hz with its note and an endless decay, 25 kHz left out.
  EXPECT_NE(words.find("EL1 · plan xy 440.0 la3 +0 ct 97 % —"), std::string::npos);
  EXPECT_EQ(text.find("25000.0"), std::string::npos);
  EXPECT_NE(text.find("x, dans le plan : max 4.00e-3 mm"), std::string::npos);
  EXPECT_NE(text.find("y, dans le plan : max 0.2500 mm"), std::string::npos);
  // Twelve partials named, not the thirteenth.
  EXPECT_NE(text.find("5285"), std::string::npos);
  EXPECT_EQ(text.find("5725"), std::string::npos);
}

TEST(ReportSections, StraightReportLeavesOutWhatItHasNot) {
  const fs::path pdf = written("fixture-straight.pdf", straight_report());
  const std::string text = run("pdftotext -layout " + quoted(pdf) + " -");
  EXPECT_EQ(headings_in(text), (std::vector<std::string>{"Géométrie", "Section", "Matière",
                                                         "Modes de flexion (formules de la poutre droite)",
                                                         "Frappe et amortissement", "Portée de ce rapport"}));
  EXPECT_EQ(text.find("fraisage"), std::string::npos);
  EXPECT_NE(flowing(text).find("EL1 0 si4 +3 ct 1000.0 999.0 1400.0 1398.0 — 2.00"), std::string::npos);
  EXPECT_NE(flowing(text).find("EL2 0 inaudible"), std::string::npos);
  EXPECT_TRUE(has_row(text, "torsion [Hz]", "5000, 15000, 25000, 35000, 45000, 55000"));
  EXPECT_EQ(text.find("65000"), std::string::npos);
  EXPECT_TRUE(has_row(text, "modes retirés des calculs", "aucun"));
}

// A section of no area would scale its figure by an infinite factor; the
// report is refused rather than written with "nan" in its drawing.
TEST(ReportSections, AReportWithANumberThatIsNotFiniteIsNotBuilt) {
  const std::vector<Point2> no_area = {{0, 0}, {0, 0}, {0, 5}, {0, 5}};
  std::vector<Point2> nan_point = base_report(Form::Arc).section.polygon;
  nan_point[3][1] = std::nan("");
  for (const std::vector<Point2>& polygon : {no_area, nan_point}) {
    Report r = straight_report();
    r.section = {polygon, polygon_props(polygon)};
    const Result<std::string> pdf = build_report_pdf(r);
    ASSERT_FALSE(pdf.ok());
    EXPECT_EQ(pdf.error(), "nombre non fini à dessiner en page 1 du rapport");
  }
}

// The rows of "Section" stand beside its figure, and the next block below it.
TEST(ReportSections, SectionRowsBesideTheFigureOnTheFiguresPage) {
  Result<ReportCanvas> canvas = start_report_canvas("date");
  ASSERT_TRUE(canvas.ok());
  ReportCanvas& c = *canvas;
  const ReportSection section = base_report(Form::Arc).section;
  c.cursor_y = 120;  // heading at 116, rows from 109 down to 79
  draw_section(c, section);
  EXPECT_EQ(c.page_number, 1u);
  EXPECT_DOUBLE_EQ(c.cursor_y, 109 - 62);
  // The heading fits but not the figure: the figure starts page 2, and the
  // rows go with it instead of staying at page 1's height.
  c.cursor_y = 98;
  draw_section(c, section);
  EXPECT_EQ(c.page_number, 2u);
  EXPECT_DOUBLE_EQ(c.cursor_y, 255 - 62);
}

}  // namespace
}  // namespace vibrel
