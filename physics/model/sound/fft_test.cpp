#include "physics/model/sound/fft.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace vibrel {
namespace {

// The definition, in 64-bit, for one bin.
std::complex<double> dft_bin(const std::vector<float>& x, std::size_t k) {
  std::complex<double> sum = 0;
  const double n = static_cast<double>(x.size());
  for (std::size_t j = 0; j < x.size(); ++j) {
    const double phase = -2 * std::numbers::pi * static_cast<double>((j * k) % x.size()) / n;
    sum += static_cast<double>(x[j]) * std::polar(1.0, phase);
  }
  return sum;
}

// One plan per length serves every transform of that length: its scratch
// from the first input leaves nothing in the second's result.
TEST(RealFftPlan, MatchesTheDefinition) {
  const struct {
    std::size_t n;
    std::vector<std::size_t> bins;  // empty: every bin up to n / 2
  } cases[] = {{1024, {}}, {262144, {0, 1, 2, 777, 65536, 131071, 131072}}};
  for (const auto& c : cases) {
    RealFftPlan plan(c.n);
    ASSERT_EQ(plan.size(), c.n);
    for (const double freq : {0.37, 1.9}) {
      std::vector<float> x(c.n);
      for (std::size_t j = 0; j < c.n; ++j)
        x[j] = static_cast<float>(std::sin(freq * static_cast<double>(j)) +
                                  0.25 * std::cos(1e-3 * static_cast<double>(j * j % 9973)));
      std::vector<std::complex<float>> out(c.n / 2 + 1);
      plan.forward(x.data(), out.data());
      std::vector<std::size_t> bins = c.bins;
      if (bins.empty())
        for (std::size_t k = 0; k <= c.n / 2; ++k) bins.push_back(k);
      // A single-precision transform: errors far below 1e-5 of the largest
      // possible bin, n (the samples stay within -1.25 .. 1.25).
      const double tolerance = 1e-5 * static_cast<double>(c.n);
      for (const std::size_t k : bins) {
        const std::complex<double> want = dft_bin(x, k);
        EXPECT_NEAR(out[k].real(), want.real(), tolerance) << c.n << " bin " << k << " freq " << freq;
        EXPECT_NEAR(out[k].imag(), want.imag(), tolerance) << c.n << " bin " << k << " freq " << freq;
      }
    }
  }
}

}  // namespace
}  // namespace vibrel
