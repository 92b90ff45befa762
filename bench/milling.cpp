// Speed of the milling tools, which run one full finite-element solve per
// trial: the plan of the default hexagon arc (which needs the length searches,
// close to the worst case) and the depth to unison of a round arc.
#include <benchmark/benchmark.h>

#include "physics/model/milling/plan_cut.hpp"
#include "physics/model/milling/solve_tally.hpp"
#include "physics/model/milling/unison_depth.hpp"
#include "physics/model/params.hpp"

namespace vibrel {
namespace {

void BM_PlanCutDefaultHexagonArc(benchmark::State& state) {
  Params p;
  p.form = Form::Arc;
  SolveTally tally;
  for (auto _ : state) {
    tally = {};
    benchmark::DoNotOptimize(plan_cut(p, &tally));
  }
  state.counters["solves"] = static_cast<double>(tally.solves);
}
BENCHMARK(BM_PlanCutDefaultHexagonArc)->Unit(benchmark::kMillisecond);

void BM_UnisonDepthRoundArc(benchmark::State& state) {
  Params p;
  p.form = Form::Arc;
  p.shape = Shape::Round;
  p.cut_pos_mm = 39.27;
  p.cut_length_mm = 10;
  SolveTally tally;
  for (auto _ : state) {
    tally = {};
    benchmark::DoNotOptimize(unison_depth(p, &tally));
  }
  state.counters["solves"] = static_cast<double>(tally.solves);
}
BENCHMARK(BM_UnisonDepthRoundArc)->Unit(benchmark::kMillisecond);

// From the top every depth widens the gap: the search runs its full 42 solves.
void BM_UnisonDepthRoundArcWidening(benchmark::State& state) {
  Params p;
  p.form = Form::Arc;
  p.shape = Shape::Round;
  p.cut_pos_mm = 39.27;
  p.cut_length_mm = 10;
  p.cut_angle_deg = 90;
  SolveTally tally;
  for (auto _ : state) {
    tally = {};
    benchmark::DoNotOptimize(unison_depth(p, &tally));
  }
  state.counters["solves"] = static_cast<double>(tally.solves);
}
BENCHMARK(BM_UnisonDepthRoundArcWidening)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vibrel
