#include "physics/model/sound/butterworth.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace vibrel {
namespace {

// Quality factors from the closed form of the Butterworth poles, as tabulated
// in filter design handbooks.
TEST(Butterworth, SectionQualityFactors) {
  const struct {
    std::uint64_t order;
    std::vector<double> q;
  } cases[] = {
      {0, {0.707107}},
      {1, {0.707107}},
      {2, {0.707107}},
      {3, {0.707107}},
      {4, {1.306563, 0.541196}},
      {5, {1.306563, 0.541196}},
      {6, {1.931852, 0.707107, 0.517638}},
      {8, {2.562915, 0.899976, 0.601345, 0.509796}},
  };
  for (const auto& c : cases) {
    const auto q = butterworth_q(c.order);
    ASSERT_EQ(q.size(), c.q.size()) << c.order;
    for (std::size_t j = 0; j < q.size(); ++j) EXPECT_NEAR(q[j], c.q[j], 5e-7) << c.order << " " << j;
  }
}

// Steady-state amplitude of a filtered sine, by a least-squares fit of
// a sin + b cos over the second half of one second (the transient has died).
double filtered_amplitude(FilterKind kind, const Filter& filter, double freq) {
  const double w = 2 * std::numbers::pi * freq / 48000;
  std::vector<double> x(48000);
  for (std::size_t k = 0; k < x.size(); ++k) x[k] = std::sin(w * static_cast<double>(k));
  apply_butterworth(x, kind, filter);
  double ss = 0, sc = 0, cc = 0, ys = 0, yc = 0;
  for (std::size_t k = x.size() / 2; k < x.size(); ++k) {
    const double s = std::sin(w * static_cast<double>(k)), c = std::cos(w * static_cast<double>(k));
    ss += s * s, sc += s * c, cc += c * c, ys += x[k] * s, yc += x[k] * c;
  }
  const double det = ss * cc - sc * sc;
  const double a = (ys * cc - yc * sc) / det, b = (yc * ss - ys * sc) / det;
  return std::hypot(a, b);
}

double db(double ratio) { return 20 * std::log10(ratio); }

TEST(Butterworth, MinusThreeDecibelsAtTheCutOff) {
  const double lp_fc = 1000.1220703125, hp_fc = 250.1220703125;
  const Filter low{lp_fc, 4}, high{hp_fc, 8};
  EXPECT_NEAR(db(filtered_amplitude(FilterKind::LowPass, low, lp_fc) /
                 filtered_amplitude(FilterKind::LowPass, low, 250)),
              -3.010, 0.02);
  EXPECT_NEAR(db(filtered_amplitude(FilterKind::HighPass, high, hp_fc) /
                 filtered_amplitude(FilterKind::HighPass, high, 1000)),
              -3.010, 0.02);
  // An octave away the magnitude follows 1 / sqrt(1 + (f/fc)^(2n)) closely.
  EXPECT_NEAR(db(filtered_amplitude(FilterKind::LowPass, low, 2 * lp_fc)),
              -10 * std::log10(1 + std::pow(2.0, 8)), 0.6);
  EXPECT_LT(db(filtered_amplitude(FilterKind::HighPass, high, hp_fc / 2)), -45);
}

}  // namespace
}  // namespace vibrel
