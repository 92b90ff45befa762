// Work done for every frame of the user interface: building the model of the
// current settings.
#include <benchmark/benchmark.h>

#include "physics/model/build_model.hpp"

namespace vibrel {
namespace {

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

}  // namespace
}  // namespace vibrel
