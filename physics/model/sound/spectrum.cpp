#include "physics/model/sound/spectrum.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <complex>
#include <numbers>

#include "base/count.hpp"
#include "physics/model/sound/fft.hpp"
#include "physics/model/sound/synth.hpp"

namespace vibrel {
namespace {

constexpr std::size_t kChainLanes = 4;
constexpr std::size_t kWindowBlock = 256;  // a multiple of kChainLanes
// The stretches that may run at once: blocks of the window, bins of the levels.
constexpr std::size_t kWindowBlocksPerPart = 16;
constexpr std::size_t kLevelParts = 8;

std::size_t transform_size(std::size_t sample_count) {
  if (sample_count < 2) return kFftMinSize;
  if (sample_count >= kFftMaxSize) return kFftMaxSize;
  return std::max(kFftMinSize, std::bit_ceil(sample_count));
}

}  // namespace

double spectrum_upper_freq(std::span<const Partial> partials) {
  if (partials.empty()) return 100;
  double fmax = 0;
  for (const Partial& p : partials)
    if (p.freq > fmax) fmax = p.freq;
  return std::min(1.3 * fmax + 100, 20000.0);
}

std::vector<SpectrumLine> sound_spectrum(std::span<const float> samples, double upper_hz) {
  SpectrumPlan plan;
  return sound_spectrum(samples, upper_hz, plan);
}

std::vector<SpectrumLine> sound_spectrum(std::span<const float> samples, double upper_hz, SpectrumPlan& plan,
                                         const RunParts& run_parts) {
  const std::size_t count = samples.size();
  const std::size_t n = transform_size(count);
  if (!plan.fft || plan.fft->size() != n) {
    // The buffer first: a plan that fails to be made leaves none behind, so a
    // plan is never found beside a buffer of another length.
    plan.fft.reset();
    plan.work.assign(n + 2 * (n / 2 + 1), 0.0f);
    plan.fft.emplace(n);
  }
  // The work buffer: the windowed samples, zero-padded to n, then the
  // n / 2 + 1 bins of their transform.
  float* in = plan.work.data();
  auto* out = reinterpret_cast<std::complex<float>*>(plan.work.data() + n);
  // Hann weights 0.5 - 0.5 cos(2 pi j / N). The cosines advance by rotation
  // in kChainLanes interleaved chains (samples j, j+1, ... each stepped by kChainLanes
  // samples), restarted from direct evaluations every kWindowBlock samples:
  // the error stays near 1e-14, far below a float's resolution, without a
  // cosine per sample. The window spans the whole sound even when only its
  // start is transformed.
  const std::size_t used = std::min(count, n);
  const double angle = 2 * std::numbers::pi / static_cast<double>(count);
  const double step_re = std::cos(angle * kChainLanes), step_im = std::sin(angle * kChainLanes);
  const std::size_t blocks = (used + kWindowBlock - 1) / kWindowBlock;
  run_parts((blocks + kWindowBlocksPerPart - 1) / kWindowBlocksPerPart, [&](std::size_t part) {
    const std::size_t last = std::min(blocks, (part + 1) * kWindowBlocksPerPart);
    for (std::size_t block = part * kWindowBlocksPerPart; block < last; ++block) {
      const std::size_t begin = block * kWindowBlock;
      double re[kChainLanes], im[kChainLanes];
      for (std::size_t l = 0; l < kChainLanes; ++l) {
        re[l] = std::cos(angle * static_cast<double>(begin + l));
        im[l] = std::sin(angle * static_cast<double>(begin + l));
      }
      const std::size_t end = std::min(used, begin + kWindowBlock);
      for (std::size_t j = begin; j < end; j += kChainLanes) {
        for (std::size_t l = 0; l < kChainLanes && j + l < end; ++l) {
          const auto w = static_cast<float>(0.5 - 0.5 * re[l]);
          in[j + l] = w * samples[j + l];
          const double next_re = re[l] * step_re - im[l] * step_im;
          im[l] = re[l] * step_im + im[l] * step_re;
          re[l] = next_re;
        }
      }
    }
  });
  std::fill(in + used, in + n, 0.0f);
  const double df = kSoundRate / static_cast<double>(n);
  const std::size_t bins = std::min(n / 2, saturating_count(upper_hz / df));
  plan.fft->forward(in, out);

  // Magnitudes as 32-bit values: the squares are summed in 64-bit, where they
  // cannot overflow, and the root rounded to a float. Then levels below the
  // peak, floored at -120 dB (a NaN magnitude reads as the floor).
  // The peak is the largest of the parts' peaks, the same whatever their order.
  std::vector<SpectrumLine> lines(bins);
  std::array<double, kLevelParts> part_peaks;
  const auto first_bin = [bins](std::size_t part) { return bins * part / kLevelParts; };
  run_parts(kLevelParts, [&](std::size_t part) {
    double peak = 1e-12;
    for (std::size_t k = first_bin(part); k < first_bin(part + 1); ++k) {
      const double re = out[k].real(), im = out[k].imag();
      const double m = static_cast<float>(std::sqrt(re * re + im * im));
      lines[k] = {static_cast<double>(k) * df, m};
      if (m > peak) peak = m;
    }
    part_peaks[part] = peak;
  });
  double peak = 1e-12;
  for (const double p : part_peaks)
    if (p > peak) peak = p;
  run_parts(kLevelParts, [&](std::size_t part) {
    for (std::size_t k = first_bin(part); k < first_bin(part + 1); ++k) {
      const double ratio = lines[k].level_db / peak;
      lines[k].level_db = 20 * std::log10(ratio > 1e-6 ? ratio : 1e-6);
    }
  });
  return lines;
}

}  // namespace vibrel
