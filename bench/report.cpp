// Timings of the PDF report's layer, one core: the canvas with its fonts and
// the logo of the first page, and a four-page report drawn and serialised.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/report/png_image.hpp"
#include "app/report/report_assets.hpp"
#include "app/report/report_blocks.hpp"
#include "app/report/report_chart.hpp"

namespace vibrel {
namespace {

void BM_LogoDecodeFitComposite(benchmark::State& state) {
  for (auto _ : state) {
    Result<RgbaImage> logo = decode_png(report_logo_png());
    benchmark::DoNotOptimize(rgba_to_rgb_over_white(scale_lanczos3(*logo, {245, 300})));
  }
}
BENCHMARK(BM_LogoDecodeFitComposite)->Unit(benchmark::kMillisecond);

void BM_StartReportCanvas(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(start_report_canvas("lundi 14 décembre 2026 à 09:15"));
}
BENCHMARK(BM_StartReportCanvas)->Unit(benchmark::kMillisecond);

// Rows, a 30-row table and five charts of 1500 points, about as much as the
// report of a curved vibrel draws.
void BM_DrawAndSerialiseReport(benchmark::State& state) {
  std::vector<Point2> series;
  for (int i = 0; i < 1500; ++i) series.push_back({20 * std::pow(1000.0, i / 1500.0), -60 + 50 * std::sin(i / 40.0)});
  std::vector<std::vector<std::string>> rows = {{"mode", "fréquence [Hz]", "note", "part de la famille", "τ [s]"}};
  for (int i = 0; i < 30; ++i) rows.push_back({"axe 1", std::to_string(400 * i), "la3 +0 ct", "97 %", "1.25"});
  std::size_t bytes = 0;
  for (auto _ : state) {
    Result<ReportCanvas> canvas = start_report_canvas("lundi 14 décembre 2026 à 09:15");
    ReportCanvas& c = *canvas;
    for (int i = 0; i < 20; ++i) draw_row(c, "longueur développée", "125.66 mm");
    draw_table(c, {0, 44, 76, 108, 145}, rows);
    for (int k = 0; k < 5; ++k) {
      draw_chart(c, "Amplitude", 40, {20, 20000, true}, -120, 0, {series, std::nullopt, ACCENT}, "f [Hz]", "dB");
    }
    Result<std::string> pdf = report_pdf_bytes(c);
    bytes = pdf->size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_DrawAndSerialiseReport)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vibrel
