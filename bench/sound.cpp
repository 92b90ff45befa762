// Timings of the sound and response computations, one core.
#include <benchmark/benchmark.h>
#include <numbers>

#include <vector>

#include "physics/model/annotate_fe_modes.hpp"
#include "physics/model/build_model.hpp"
#include "physics/model/solve_fe.hpp"
#include "physics/model/sound/bode.hpp"
#include "physics/model/sound/motion.hpp"
#include "physics/model/sound/spectrum.hpp"
#include "physics/model/sound/synth.hpp"

namespace vibrel {
namespace {

std::vector<Partial> strike_partials_24() {
  std::vector<Partial> partials;
  for (int i = 0; i < 24; ++i)
    partials.push_back({180.0 + 997.3 * i + 0.37 * i * i, 1.0 / (1 + i), 0.05 + 0.3 * (i % 7)});
  return partials;
}

void BM_SynthStrike(benchmark::State& state) {
  const auto partials = strike_partials_24();
  for (auto _ : state) benchmark::DoNotOptimize(synth_strike(partials, 2.5, {}));
}
BENCHMARK(BM_SynthStrike)->Unit(benchmark::kMillisecond);

// With the plan kept between calls, as the back end keeps it.
void BM_SoundSpectrum(benchmark::State& state) {
  const auto partials = strike_partials_24();
  const auto samples = synth_strike(partials, 2.5, {});
  const double upper = spectrum_upper_freq(partials);
  SpectrumPlan plan;
  for (auto _ : state) benchmark::DoNotOptimize(sound_spectrum(samples, upper, plan));
}
BENCHMARK(BM_SoundSpectrum)->Unit(benchmark::kMillisecond);

// With a plan made for every call.
void BM_SoundSpectrumFreshPlan(benchmark::State& state) {
  const auto partials = strike_partials_24();
  const auto samples = synth_strike(partials, 2.5, {});
  const double upper = spectrum_upper_freq(partials);
  for (auto _ : state) benchmark::DoNotOptimize(sound_spectrum(samples, upper));
}
BENCHMARK(BM_SoundSpectrumFreshPlan)->Unit(benchmark::kMillisecond);

// 32 counting modes spread from 60 Hz to 19 kHz, loss factors near 1e-3.
void BM_BodePoints(benchmark::State& state) {
  Model m;
  for (int i = 0; i < 32; ++i) {
    FeModeInfo r;
    r.freq = 60.0 * (1 + i) * (1 + i) * 0.31 + 40 * i;
    r.amp = 1.0 / (1 + i % 5);
    r.tau = 1 / (std::numbers::pi * r.freq * 1e-3);
    m.fe_rows.push_back(r);
  }
  for (auto _ : state) benchmark::DoNotOptimize(bode_points(m));
}
BENCHMARK(BM_BodePoints)->Unit(benchmark::kMillisecond);

// The default arc solved for its 32 modes and annotated as the back end does.
void BM_StrikeMotion(benchmark::State& state) {
  Params p;
  p.form = Form::Arc;
  Model m = build_model(p);
  const auto solution = solve_fe(p, m);
  if (!solution) {
    state.SkipWithError("no solution");
    return;
  }
  annotate_fe_modes(p, m, *solution);
  state.counters["modes"] = static_cast<double>(m.fe_rows.size());
  state.counters["top_hz"] = solution->modes.back().freq;
  for (auto _ : state) benchmark::DoNotOptimize(strike_motion(p, m, *solution, 600));
}
BENCHMARK(BM_StrikeMotion)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vibrel
