/*
 * Filters a 48000 Hz signal in place with a cascade of second-order sections whose quality factors
 * follow the Butterworth pole angles. `apply_butterworth` clamps the normalised cut-off, shares
 * cos w0 and sin w0 among all sections, and runs each section over the whole signal in turn
 * through `run_biquad`.
 */
#include "physics/model/sound/butterworth.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "physics/model/sound/sound_rate.hpp"

namespace vibrel {
namespace {

// Number of second-order sections: M / 2 with M the effective even order.
std::uint64_t section_count(std::uint64_t order) { return std::max<std::uint64_t>(order, 2) / 2; }

// Direct form I, writing y over x.
void run_biquad(std::span<double> x, double b0, double b1, double b2, double a1, double a2) {
  // Each section starts from a zero state, so nothing carries over from the section before.
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  for (double& v : x) {
    const double y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = v;
    y2 = y1;
    y1 = y;
    v = y;
  }
}

double section_q(std::uint64_t j, std::uint64_t sections) {
  const double m = 2.0 * static_cast<double>(sections);
  // For order 4 there are 2 sections and M = 4: sin(pi/8) gives Q = 1.3066, and sin(3 pi/8) gives
  // Q = 0.5412.
  return 1.0 / (2.0 * std::sin(static_cast<double>(2 * j + 1) * std::numbers::pi / (2.0 * m)));
}

}  // namespace

std::vector<double> butterworth_q(std::uint64_t order) {
  const std::uint64_t sections = section_count(order);
  std::vector<double> q(sections);
  for (std::uint64_t j = 0; j < sections; ++j) q[j] = section_q(j, sections);
  return q;
}

void apply_butterworth(std::span<double> signal, FilterKind kind, const Filter& filter) {
  // Clamping the cut-off to 1e-5 .. 0.499 of the rate keeps w0 strictly between 0 and pi, where
  // the design's sines and cosines stay well behaved.
  const double w0 = 2.0 * std::numbers::pi * std::min(0.499, std::max(1e-5, filter.cutoff_hz / kSoundRate));
  const double cos_w0 = std::cos(w0);
  const double sin_w0 = std::sin(w0);
  const std::uint64_t sections = section_count(filter.order);
  for (std::uint64_t j = 0; j < sections; ++j) {
    const double alpha = sin_w0 / (2.0 * section_q(j, sections));
    const double a0 = 1.0 + alpha;
    const double a1 = -2.0 * cos_w0 / a0;
    const double a2 = (1.0 - alpha) / a0;
    if (kind == FilterKind::HighPass) {
      // The high-pass numerator is (1 + cos w0) / 2 times (1, -2, 1); the low-pass one is (1 - cos
      // w0) / 2 times (1, 2, 1). Both are divided by a0.
      const double b0 = (1.0 + cos_w0) / 2.0 / a0;
      run_biquad(signal, b0, -2.0 * b0, b0, a1, a2);
    } else {
      const double b0 = (1.0 - cos_w0) / 2.0 / a0;
      run_biquad(signal, b0, 2.0 * b0, b0, a1, a2);
    }
  }
}

}  // namespace vibrel
