// Work done for every frame of the user interface: decoding the settings the
// page sends, building their model, and writing settings back.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "physics/model/build_model.hpp"
#include "physics/model/params_json.hpp"

namespace vibrel {
namespace {

// Default settings with only the form changed; each iteration builds and discards one model, so
// building the settings stays outside the timing.
void build_model_of(benchmark::State& state, Form form) {
  Params p;
  p.form = form;
  for (auto _ : state) benchmark::DoNotOptimize(build_model(p));
}

void BM_BuildModelStraight(benchmark::State& state) { build_model_of(state, Form::Straight); }
void BM_BuildModelArc(benchmark::State& state) { build_model_of(state, Form::Arc); }
void BM_BuildModelSpiral(benchmark::State& state) { build_model_of(state, Form::Spiral); }
BENCHMARK(BM_BuildModelStraight);
BENCHMARK(BM_BuildModelArc);
BENCHMARK(BM_BuildModelSpiral);

// Each iteration writes the default settings as compact JSON text.
void BM_ParamsWriteCompact(benchmark::State& state) {
  const Params p;
  for (auto _ : state) benchmark::DoNotOptimize(params_compact_text(p));
}
BENCHMARK(BM_ParamsWriteCompact);

// The text is written once before the loop, so each iteration times only the JSON parse and the
// decoding of the settings.
void BM_ParamsReadCompact(benchmark::State& state) {
  const std::string text = params_compact_text(Params{});
  for (auto _ : state) benchmark::DoNotOptimize(params_from_value(nlohmann::json::parse(text)));
}
BENCHMARK(BM_ParamsReadCompact);

// Both directions in one iteration: write, parse and decode, with no text kept between iterations.
void BM_ParamsRoundTrip(benchmark::State& state) {
  const Params p;
  for (auto _ : state) {
    benchmark::DoNotOptimize(params_from_value(nlohmann::json::parse(params_compact_text(p))));
  }
}
BENCHMARK(BM_ParamsRoundTrip);

}  // namespace
}  // namespace vibrel
