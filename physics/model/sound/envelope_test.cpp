/*
 * Tests the slice length and count, the extremes of the last slice, the handling of NaN samples,
 * and the envelope of a synthesised decaying sine.
 */
#include "physics/model/sound/envelope.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "physics/model/sound/synth.hpp"

namespace vibrel {
namespace {

std::vector<float> ramp(std::size_t n) {
  std::vector<float> s(n);
  // The signs alternate and the magnitudes grow with k, so each slice's extremes come from its
  // last odd and last even samples.
  for (std::size_t k = 0; k < n; ++k) s[k] = static_cast<float>(k % 2 ? -double(k) : double(k)) / 1e6f;
  return s;
}

TEST(SignalEnvelope, SliceLengthAndCount) {
  const struct {
    std::size_t samples, slices, slice_len, points;
  } cases[] = {
      {120000, 1500, 80, 3000},
      {110399, 1500, 73, 2 * 1513},  // 2.3 s: the last slice holds 23 samples
      {1000, 1500, 1, 2000},
      {0, 1500, 1, 0},
      {10, 0, 10, 2},
  };
  for (const auto& c : cases) {
    const auto s = ramp(c.samples);
    const auto p = signal_envelope(s, 2.5, c.slices);
    ASSERT_EQ(p.size(), c.points) << c.samples;
    // With fewer than two slices there is no second slice to time.
    if (p.size() < 4) continue;
    EXPECT_EQ(p[2].t_s, static_cast<double>(c.slice_len) * 2.5 / static_cast<double>(c.samples));
    // The last slice: lowest and highest of what remains.
    const std::size_t last = (c.points / 2 - 1) * c.slice_len;
    float lo = s[last], hi = s[last];
    for (std::size_t k = last; k < c.samples; ++k) lo = std::min(lo, s[k]), hi = std::max(hi, s[k]);
    EXPECT_EQ(p[p.size() - 2].value, lo);
    EXPECT_EQ(p.back().value, hi);
  }
}

TEST(SignalEnvelope, LowestThenHighestPerSlice) {
  const float nan = std::nanf("");
  const std::vector<float> s{0.5f, -0.25f, nan, 1, nan, nan, 0.75f};
  // Slices of 7 / 3 = 2 samples: NaN is skipped in the second slice, the third holds only NaN and
  // reads 0, and with 7 s over 7 samples each time equals its start index.
  const std::vector<WavePoint> want{{0, -0.25}, {0, 0.5}, {2, 1}, {2, 1}, {4, 0}, {4, 0}, {6, 0.75}, {6, 0.75}};
  EXPECT_EQ(signal_envelope(s, 7, 3), want);
}

TEST(SignalEnvelope, OfASynthesisedSound) {
  const auto s = synth_strike(std::vector<Partial>{{440, 1, 0.5}}, 2.3, {});
  ASSERT_EQ(s.size(), 110399u);
  const auto p = signal_envelope(s, 2.3, 1500);
  ASSERT_EQ(p.size(), 2 * 1513u);
  EXPECT_NEAR(p[3].value, 0.8, 0.01);  // the peak is in the second slice
  // The last slice starts after 2.2 s, so with a 0.5 s decay its highest sample lies below 0.8
  // e^-4.4.
  EXPECT_LT(p.back().value, 0.8 * std::exp(-2.2 / 0.5));
}

}  // namespace
}  // namespace vibrel
