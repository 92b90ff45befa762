// Timings of the sound and response computations, one core.
#include <benchmark/benchmark.h>

#include <vector>

#include "physics/model/spectrum.hpp"
#include "physics/model/synth.hpp"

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

void BM_SoundSpectrum(benchmark::State& state) {
  const auto partials = strike_partials_24();
  const auto samples = synth_strike(partials, 2.5, {});
  const double upper = spectrum_upper_freq(partials);
  for (auto _ : state) benchmark::DoNotOptimize(sound_spectrum(samples, upper));
}
BENCHMARK(BM_SoundSpectrum)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vibrel
