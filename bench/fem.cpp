// The finite-element solve: the back end's worker runs it after every change
// of the geometry, and the milling plan up to a few hundred times per plan.
#include <benchmark/benchmark.h>

#include "physics/model/build_model.hpp"
#include "physics/model/solve_fe.hpp"

namespace vibrel {
namespace {

void solve_fe_of(benchmark::State& state, Form form) {
  Params p;
  p.form = form;
  p.fe_elements = static_cast<std::uint64_t>(state.range(0));
  const Model model = build_model(p);
  for (auto _ : state) benchmark::DoNotOptimize(solve_fe(p, model));
}

void BM_SolveFeStraight(benchmark::State& state) { solve_fe_of(state, Form::Straight); }
void BM_SolveFeArc(benchmark::State& state) { solve_fe_of(state, Form::Arc); }
BENCHMARK(BM_SolveFeStraight)->Arg(96)->Arg(480)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolveFeArc)->Arg(96)->Arg(480)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vibrel
