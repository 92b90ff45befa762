/*
 * Checks motion_steps: the number of steps and when each starts, a still band when there are no
 * terms, and agreement with a sample-by-sample evaluation of the definition for many decaying
 * modes.
 */
#include "physics/model/sound/motion_steps.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace vibrel {
namespace {

TEST(MotionSteps, StepCountAndLength) {
  const std::vector<ObservedTerm> one{{{1, 0, 0}, 2000, 0.1}};
  const struct {
    std::size_t samples, step_len, steps;
  } cases[] = {{10010, 16, 626}, {599, 1, 599}, {0, 16, 0}, {5, 0, 5}, {7, 100, 1}, {20000, 10000, 2}};
  for (const auto& c : cases) {
    const auto m = motion_steps(one, 4000, c.samples, c.step_len);
    ASSERT_EQ(m.t.size(), c.steps) << c.samples;
    ASSERT_EQ(m.lo.size(), c.steps);
    ASSERT_EQ(m.hi.size(), c.steps);
    if (c.steps > 1) {
      // The second step starts at step_len / rate, with 0 replaced by 1.
      EXPECT_DOUBLE_EQ(m.t[1], static_cast<double>(std::max<std::size_t>(c.step_len, 1)) / 4000);
    }
  }
}

TEST(MotionSteps, NoTermsIsStill) {
  const auto m = motion_steps({}, 4000, 100, 16);
  // 100 samples in steps of 16 give six full steps and a seventh of 4 samples.
  ASSERT_EQ(m.t.size(), 7u);
  for (std::size_t s = 0; s < m.t.size(); ++s) {
    EXPECT_EQ(m.lo[s], (Triple{0, 0, 0}));
    EXPECT_EQ(m.hi[s], (Triple{0, 0, 0}));
  }
}

// Against the definition evaluated sample by sample: 32 modes at 160 kHz,
// in steps of 133 samples (not a multiple of the lanes) and in steps longer
// than the restart interval of the recurrence.
TEST(MotionSteps, MatchesDirectEvaluationWithin1e9) {
  std::vector<ObservedTerm> terms;
  for (int i = 0; i < 32; ++i) {
    // Frequencies grow quadratically; decay times run from 0.02 s to 0.42 s.
    const double f = 80.0 * (i + 1) * (i + 1) + 13.7 * i;
    terms.push_back({{std::cos(i * 0.7) / (i + 1), std::sin(i * 0.3) / (i + 1), 0.01 * (i % 5 - 2)},
                     2 * std::numbers::pi * f, 0.02 + 0.4 / (1 + i % 9)});
  }
  const double rate = 160000;
  // A step of 9001 samples spans three chunks of 4096, so the recurrence restarts inside the step.
  for (const auto& [samples, step_len] : {std::pair<std::size_t, std::size_t>{80000, 133}, {30000, 9001}}) {
    const auto m = motion_steps(terms, rate, samples, step_len);
    ASSERT_EQ(m.t.size(), (samples + step_len - 1) / step_len);
    double scale = 0, worst = 0;
    for (std::size_t s = 0; s < m.t.size(); ++s) {
      Triple lo{1e300, 1e300, 1e300}, hi{-1e300, -1e300, -1e300};
      for (std::size_t i = s * step_len; i < std::min(samples, (s + 1) * step_len); ++i) {
        const double t = static_cast<double>(i) / rate;
        Triple x{0, 0, 0};
        for (const auto& term : terms) {
          // The reference calls exp and sin at every sample, with no recurrence, so rounding
          // cannot build up.
          const double wave = std::exp(-t / term.tau) * std::sin(term.omega * t);
          for (int c = 0; c < 3; ++c) x[c] += wave * term.d[c];
        }
        for (int c = 0; c < 3; ++c) lo[c] = std::min(lo[c], x[c]), hi[c] = std::max(hi[c], x[c]);
      }
      for (int c = 0; c < 3; ++c) {
        // scale is the largest absolute extreme over all steps; the error bound is relative to it.
        scale = std::max({scale, std::abs(lo[c]), std::abs(hi[c])});
        worst = std::max({worst, std::abs(m.lo[s][c] - lo[c]), std::abs(m.hi[s][c] - hi[c])});
      }
    }
    // Guards against a trivially small scale, which would make the relative bound meaningless.
    EXPECT_GT(scale, 0.1);
    EXPECT_LT(worst, 1e-9 * scale) << step_len;
  }
}

}  // namespace
}  // namespace vibrel
