// Reading and importing generated STEP files at several sizes: one of cubic
// B-spline wire curves, one of a solid turned about an axis. The time should
// grow linearly with the file, and a solid should cost no more than wire
// curves of the same size.
#include <benchmark/benchmark.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "physics/step/parse_step.hpp"
#include "physics/step/solid/revolution_solid.hpp"
#include "physics/step/solid/test_solid.hpp"
#include "physics/step/wire_curves.hpp"

namespace {

// Appends the parts in order (no `"literal" + std::string`, which trips a
// false -Wrestrict warning of GCC 12).
void put(std::string& out, std::initializer_list<std::string_view> parts) {
  for (std::string_view p : parts) out += p;
}

// A millimetre file of `edges` B-spline wire curves, each with eight control
// points on a helix-like path and five knot spans. At about 0.5 sampled
// points per byte it is as dense as the B-splines a CAD kernel writes (a
// 27-point helix of 24 spans gives 1537 points from 2.9 kB).
std::string generated_file(int edges) {
  std::string text =
      "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('generated'),'2;1');\nFILE_NAME('bench.step','',(''),(''),'','','');\n"
      "FILE_SCHEMA(('AUTOMOTIVE_DESIGN'));\nENDSEC;\nDATA;\n"
      "#1=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));\n"
      "#2=(NAMED_UNIT(*)PLANE_ANGLE_UNIT()SI_UNIT($,.RADIAN.));\n"
      "#3=(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNIT_ASSIGNED_CONTEXT((#1,#2))REPRESENTATION_CONTEXT('',''));\n";
  std::string members;
  int next = 10;
  for (int e = 0; e < edges; ++e) {
    const int first = next;
    for (int k = 0; k < 8; ++k) {
      put(text, {"#", std::to_string(next++), " = CARTESIAN_POINT('',(", std::to_string(20.0 + 0.001 * e), ",",
                 std::to_string(3.5 * k), ",", std::to_string(1.25 * k + 0.5 * e), "));\n"});
    }
    const int spline = next++;
    put(text, {"#", std::to_string(spline), " = B_SPLINE_CURVE_WITH_KNOTS('',3,("});
    for (int k = 0; k < 8; ++k) put(text, {k ? ",#" : "#", std::to_string(first + k)});
    text += "),.UNSPECIFIED.,.F.,.F.,(4,1,1,1,1,4),(0.,1.,2.,3.,4.,5.),.UNSPECIFIED.);\n";
    put(members, {e ? ",#" : "#", std::to_string(spline)});
  }
  put(text, {"#", std::to_string(next), " = GEOMETRIC_CURVE_SET('',(", members, "));\nENDSEC;\nEND-ISO-10303-21;\n"});
  return text;
}

void BM_ImportWireCurves(benchmark::State& state) {
  // About 600 bytes an edge: 870 edges make half a megabyte.
  const std::string text = generated_file(static_cast<int>(state.range(0)));
  std::size_t points = 0;
  for (auto _ : state) {
    const auto curves = vibrel::import_wire_curves(text);
    if (!curves) state.SkipWithError(curves.error().c_str());
    points = curves ? curves->size() * curves->front().points.size() : 0;
    benchmark::DoNotOptimize(curves);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["megabytes"] = static_cast<double>(text.size()) / 1e6;
  state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_ImportWireCurves)->Arg(870)->Arg(1740)->Arg(3480)->Arg(6960)->Unit(benchmark::kMillisecond);

void BM_ImportRevolutionSolid(benchmark::State& state) {
  // About 4.8 kB a bar: 104 bars make half a megabyte.
  const std::string text = vibrel::step_test::comb_solid(static_cast<std::size_t>(state.range(0)));
  std::size_t bodies = 0;
  for (auto _ : state) {
    const auto candidates = vibrel::import_revolution_solid(text);
    if (!candidates) state.SkipWithError(candidates.error().c_str());
    bodies = candidates ? candidates->size() : 0;
    benchmark::DoNotOptimize(candidates);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["megabytes"] = static_cast<double>(text.size()) / 1e6;
  state.counters["bodies"] = static_cast<double>(bodies);
}
BENCHMARK(BM_ImportRevolutionSolid)->Arg(104)->Arg(208)->Arg(416)->Arg(832)->Unit(benchmark::kMillisecond);

void BM_ParseStep(benchmark::State& state) {
  const std::string text = generated_file(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const auto data = vibrel::parse_step(text);
    if (!data) state.SkipWithError(data.error().c_str());
    benchmark::DoNotOptimize(data);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["megabytes"] = static_cast<double>(text.size()) / 1e6;
}
BENCHMARK(BM_ParseStep)->Arg(870)->Arg(3480)->Unit(benchmark::kMillisecond);

}  // namespace
