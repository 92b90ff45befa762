// A multi-page report drawn with every block, checked with tools that do not
// share our code: Poppler's utilities and qpdf.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "app/report/report_blocks.hpp"
#include "app/report/report_chart.hpp"

namespace vibrel {
namespace {

namespace fs = std::filesystem;

// A report of four pages: headings, rows (one with a value wider than the
// page), a paragraph, a table and charts with and without a band.
std::string sample_report_pdf() {
  Result<ReportCanvas> started = start_report_canvas("lundi 14 décembre 2026 à 09:15");
  EXPECT_TRUE(started.ok()) << started.error();
  ReportCanvas& c = *started;
  draw_heading(c, "Géométrie");
  draw_row(c, "forme du vibrel", "arc de cercle");
  draw_row(c, "longueur développée", "125.66 mm");
  draw_row(c, "frottement interne η", "1e-4");
  draw_row(c, "rapport f₂ / f₁", "1.4142");
  draw_row(c, "fraisage",
           "fraise Ø 2.00 mm, milieu à 40.00 mm du talon, passe de 3.0 mm, angle 15°, profondeur 0.050 mm");
  draw_paragraph(c,
                 "Valeurs calculées par vibrel-sim : poutre d'Euler-Bernoulli avec correction de Timoshenko pour le "
                 "vibrel droit, éléments finis de poutre 3D pour toutes les formes.",
                 LABEL_GREY);
  draw_heading(c, "Modes par éléments finis");
  std::vector<std::vector<std::string>> rows = {{"mode", "fréquence [Hz]", "note", "part de la famille", "τ [s]"}};
  for (int i = 0; i < 40; ++i) {
    rows.push_back({"axe 1 #" + std::to_string(i + 1), std::to_string(440 + 100 * i) + ".0", "la3 +0 ct", "97 %", "—"});
  }
  draw_table(c, {0, 44, 76, 108, 145}, rows);
  draw_heading(c, "Réponse à la frappe");
  ChartSeries envelope{{}, std::vector<Point2>{}, ACCENT};
  for (int i = 0; i <= 600; ++i) {
    const double t = i * 0.005, e = std::exp(-t) * std::abs(std::cos(3 * t));
    envelope.series_points.push_back({t, e});
    envelope.band_points->push_back({t, -e});
  }
  draw_chart(c, "Enveloppe des deux notes du doublet", 34, {0, 3, false}, -1.05, 1.05, envelope, "t [s]",
             "amplitude relative");
  ChartSeries amplitude{{}, std::nullopt, ORANGE};
  for (int i = 0; i <= 4000; ++i) {
    const double f = 20 * std::pow(1000.0, i / 4000.0);
    amplitude.series_points.push_back({f, -60 + 50 * std::sin(f / 300)});
  }
  amplitude.series_points = decimate_by_extreme(amplitude.series_points, 1500, true);
  for (int k = 0; k < 4; ++k) {
    draw_chart(c, "Amplitude", 40, {20, 20000, true}, -120, 0, amplitude, "f [Hz]", "dB");
  }
  Result<std::string> bytes = report_pdf_bytes(c);
  EXPECT_TRUE(bytes.ok()) << bytes.error();
  return bytes.ok() ? *bytes : std::string();
}

struct ToolRun {
  std::string out, err;
  int status = -1;
};

ToolRun run_tool(const std::string& command) {
  const fs::path err_file = fs::temp_directory_path() / ("report-tool-" + std::to_string(::getpid()) + ".err");
  ToolRun run;
  FILE* pipe = ::popen((command + " 2>" + err_file.string()).c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) run.out.append(buffer, n);
  run.status = ::pclose(pipe);
  std::ifstream err(err_file);
  run.err.assign(std::istreambuf_iterator<char>(err), {});
  fs::remove(err_file);
  return run;
}

class ReportPdf : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    bytes_ = new std::string(sample_report_pdf());
    dir_ = new fs::path(fs::path(VIBREL_BINARY_DIR) / "test-artifacts" / "report");
    fs::create_directories(*dir_);
    std::ofstream(*dir_ / "sample.pdf", std::ios::binary) << *bytes_;
  }
  static void TearDownTestSuite() {
    delete bytes_;
    delete dir_;
  }
  // Runs a tool on the sample file; it must succeed and say nothing on
  // standard error.
  static std::string tool(const std::string& command) {
    const ToolRun run = run_tool(command + " '" + (*dir_ / "sample.pdf").string() + "'");
    EXPECT_EQ(run.status, 0) << command;
    EXPECT_EQ(run.err, "") << command;
    return run.out;
  }
  static std::string* bytes_;
  static fs::path* dir_;
};

std::string* ReportPdf::bytes_ = nullptr;
fs::path* ReportPdf::dir_ = nullptr;

TEST_F(ReportPdf, Smoke) {
  std::cout << tool("pdfinfo") << tool("pdffonts") << tool("qpdf --check") << tool("pdfimages -list");
  std::cout << tool("pdftotext -layout -f 1 -l 1") ;
  std::cout << bytes_->size() << "\n";
}

}  // namespace
}  // namespace vibrel
