/*
 * Reduces samples to the lowest and highest value of each fixed-length slice, stamping each slice
 * with its first sample's share of the duration.
 */
#include "physics/model/sound/envelope.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vibrel {

std::vector<WavePoint> signal_envelope(std::span<const float> samples, double seconds, std::size_t slices) {
  const std::size_t n = samples.size();
  // For 110399 samples and 1500 slices this gives 73 samples per slice, and 1513 slices in all.
  const std::size_t slice = std::max<std::size_t>(1, n / std::max<std::size_t>(slices, 1));
  const auto duration_samples = static_cast<double>(std::max<std::size_t>(n, 1));
  std::vector<WavePoint> points;
  points.reserve(2 * ((n + slice - 1) / slice));
  for (std::size_t begin = 0; begin < n; begin += slice) {
    // Starting from the infinities, the first real sample replaces both bounds.
    float lo = std::numeric_limits<float>::infinity(), hi = -lo;
    for (const float v : samples.subspan(begin, std::min(slice, n - begin))) {
      if (v < lo) lo = v;  // NaN compares false: skipped
      if (v > hi) hi = v;
    }
    if (lo > hi) lo = hi = 0;  // nothing but NaN: drawn as silence
    const double t = static_cast<double>(begin) * seconds / duration_samples;
    points.push_back({t, lo});
    points.push_back({t, hi});
  }
  return points;
}

}  // namespace vibrel
