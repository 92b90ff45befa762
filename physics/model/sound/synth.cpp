#include "physics/model/sound/synth.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <Eigen/Core>

#include "base/count.hpp"
#include "physics/model/sound/butterworth.hpp"
#include "physics/model/sound/rotor_lanes.hpp"

namespace vibrel {
namespace {

constexpr double kDt = 1.0 / kSoundRate;
constexpr double kAttackSeconds = 0.002;

// Each partial is a complex exponential a e^{(-1/tau + i w) t} whose real part
// is the sample. Evaluating exp and cos at every sample costs ~45 ms for 24
// partials over 2.5 s, so within a block the value is advanced by a constant
// complex factor instead, lane by lane. Every block starts again from directly
// evaluated values, so the rounding of the recurrence stays near 1e-13 of the
// amplitude.
constexpr std::size_t kBlock = 4096;  // samples per reseeding, a multiple of kLanes

// The partial at sample k, directly: a e^{-t/tau} (cos wt, sin wt), t = k dt.
void seed(const Partial& p, std::size_t k, double& re, double& im) {
  const double t = static_cast<double>(k) * kDt;
  const double phase = p.freq * 2.0 * std::numbers::pi * t;
  const double envelope = std::exp(-t / p.tau) * p.amp;
  re = std::cos(phase) * envelope;
  im = std::sin(phase) * envelope;
}

// Adds the partial to acc[begin .. begin + count), count a multiple of kLanes.
void add_partial(const Partial& p, double* acc, std::size_t begin, std::size_t count) {
  Lanes re, im;
  for (std::size_t l = 0; l < kLanes; ++l) seed(p, begin + l, re[l], im[l]);
  const double step_t = static_cast<double>(kLanes) * kDt;
  const double decay = std::exp(-step_t / p.tau);
  const double step_re = std::cos(p.freq * 2.0 * std::numbers::pi * step_t) * decay;
  const double step_im = std::sin(p.freq * 2.0 * std::numbers::pi * step_t) * decay;
  for (std::size_t k = 0; k < count; k += kLanes) {
    Eigen::Map<Lanes>(acc + begin + k) += re;
    const Lanes next_re = re * step_re - im * step_im;
    im = re * step_im + im * step_re;
    re = next_re;
  }
}

// Whether a partial adds anything to the sound: a frequency and a non-zero
// amplitude that are numbers, and a decay over a positive time. A decay time
// of 0 (a loss factor so large that it overflowed) dies out before the second
// sample, which the attack keeps silent anyway; one that is not a number (a
// mode at 0 Hz) has no sound to give.
bool sounds(const Partial& p) {
  return std::isfinite(p.freq) && std::isfinite(p.amp) && p.amp != 0 && p.tau > 0;
}

// Largest |x|, NaN skipped, from 0.
double peak_of(std::span<const double> x) {
  double peak = 0;
  for (const double v : x)
    if (std::abs(v) > peak) peak = std::abs(v);
  return peak;
}

}  // namespace

std::vector<float> synth_strike(std::span<const Partial> partials, double seconds, const Filters& filters,
                                const RunParts& run_parts) {
  const std::size_t n = saturating_count(seconds * kSoundRate, SIZE_MAX - kLanes);
  // Room for whole lane groups; the tail beyond n is computed and dropped.
  const std::size_t padded = (n + kLanes - 1) / kLanes * kLanes;
  std::vector<double> acc(padded, 0.0);
  // The sum is scaled to its peak in the end: amplitudes are taken relative
  // to the largest, so that no sum of them can overflow.
  std::vector<Partial> sounding;
  double largest = 0;
  for (const Partial& p : partials) {
    if (!sounds(p)) continue;
    sounding.push_back(p);
    largest = std::max(largest, std::abs(p.amp));
  }
  for (Partial& p : sounding) p.amp /= largest;
  // Each block starts from its own seeds: blocks are independent.
  run_parts((padded + kBlock - 1) / kBlock, [&](std::size_t block) {
    const std::size_t begin = block * kBlock;
    const std::size_t count = std::min(kBlock, padded - begin);
    for (const Partial& p : sounding) add_partial(p, acc.data(), begin, count);
  });
  acc.resize(n);

  // Linear attack: 0 at sample 0, full from 2 ms on.
  for (std::size_t k = 0; k < n; ++k) {
    const double gain = std::min(static_cast<double>(k) * kDt / kAttackSeconds, 1.0);
    if (gain == 1.0) break;
    acc[k] *= gain;
  }

  std::vector<float> out(n);
  const double peak = peak_of(acc);
  const double scale = peak > 0 ? 0.8 / peak : 1.0;
  for (std::size_t k = 0; k < n; ++k) out[k] = static_cast<float>(acc[k] * scale);
  if (!filters.high_pass && !filters.low_pass) return out;

  // The filters see the 32-bit samples, as a player would hand them over.
  std::copy(out.begin(), out.end(), acc.begin());
  if (filters.high_pass) apply_butterworth(acc, FilterKind::HighPass, *filters.high_pass);
  if (filters.low_pass) apply_butterworth(acc, FilterKind::LowPass, *filters.low_pass);
  const double filtered_peak = peak_of(acc);
  const double factor = filtered_peak > 0 ? 0.8 / filtered_peak : 0.0;
  for (std::size_t k = 0; k < n; ++k) out[k] = static_cast<float>(acc[k] * factor);
  return out;
}

}  // namespace vibrel
