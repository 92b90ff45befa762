/*
 * Checks the verdict thresholds at their edges and for NaN, that only a doublet of two gets a
 * response, its weights, beat, depth and verdict, and the envelope's span and shape against closed
 * forms.
 */
#include "physics/model/sound/strike_response.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace vibrel {
namespace {

// Builds a member from a label, frequency, decay time and strike amplitude; the last two fields
// stay fixed at {1, 0} and nullopt.
DoubletMember member(const char* label, double freq, double tau, double amp) {
  return DoubletMember{label, freq, tau, amp, {1, 0}, std::nullopt};
}

TEST(StrikeResponse, VerdictByBeat) {
  const struct {
    double beat;
    const char* verdict;
  } cases[] = {{0.99, "gonflement lent"},    {1, "« whoua-whoua » net"},  {6, "« whoua-whoua » net"},
               {6.01, "flottement"},         {15, "flottement"},          {15.01, "rugosité, deux notes"},
               {NAN, "rugosité, deux notes"}};
  for (const auto& c : cases) EXPECT_STREQ(beat_verdict(c.beat), c.verdict) << c.beat;
}

TEST(StrikeResponse, OnlyForADoubletOfTwo) {
  EXPECT_FALSE(strike_response({}));
  EXPECT_FALSE(strike_response({member("a", 440, 1, 1)}));
  EXPECT_FALSE(strike_response({member("a", 440, 1, 1), member("b", 443, 1, 1), member("c", 450, 1, 1)}));
}

TEST(StrikeResponse, WeightsBeatAndDepth) {
  // Amplitudes 0.6 and 0.8 give weights 0.36 and 0.64; 443 − 440 gives a 3 Hz beat, inside the 1
  // to 6 Hz verdict.
  const auto r = strike_response({member("EL4 · plan xy", 443, 2, 0.6), member("EL4 · selon z", 440, 2, 0.8)});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->label1, "EL4 · plan xy");
  EXPECT_EQ(r->label2, "EL4 · selon z");
  EXPECT_DOUBLE_EQ(r->w1, 0.36);
  EXPECT_DOUBLE_EQ(r->w2, 0.64);
  EXPECT_DOUBLE_EQ(r->beat, 3);
  EXPECT_EQ(r->f1, 443);
  EXPECT_DOUBLE_EQ(r->depth, 0.36 / 0.64);
  EXPECT_EQ(r->verdict, "« whoua-whoua » net");
  // One zero weight gives depth 0; two give 0 / 1e-12, also 0.
  EXPECT_EQ(strike_response({member("a", 440, 1, 1), member("b", 441, 1, 0)})->depth, 0);
  EXPECT_EQ(strike_response({member("a", 440, 1, 0), member("b", 441, 1, 0)})->depth, 0);
}

TEST(StrikeResponse, EnvelopeSpanFollowsTheFiniteDecayTimes) {
  const struct {
    double tau1, tau2, span;
  } cases[] = {{INFINITY, INFINITY, 0.3}, {30, 2, 60}, {0.5, INFINITY, 1.5}, {0.01, 0.02, 0.3}};
  for (const auto& c : cases) {
    const auto r = strike_response({member("a", 440, c.tau1, 1), member("b", 441, c.tau2, 1)});
    ASSERT_EQ(r->env.size(), 600u);
    EXPECT_EQ(r->env[0][0], 0);
    // Time k is k × span / 600, so the last point stops one step short of the span.
    EXPECT_DOUBLE_EQ(r->env[599][0], 599 * c.span / 600) << c.tau1 << " " << c.tau2;
  }
}

TEST(StrikeResponse, EnvelopeOfTwoEqualUndampedPartialsIsTheBeatCosine) {
  // w e^{i w1 t} + w e^{i w2 t} has magnitude 2 w |cos(pi (f1 - f2) t)|.
  const auto r = strike_response({member("a", 440, INFINITY, 0.5), member("b", 444, INFINITY, 0.5)});
  for (const Pair& p : r->env) {
    // Weights are 0.25 each and the beat is 4 Hz, so the magnitude swings between 0.5 and 0.
    EXPECT_NEAR(p[1], 2 * 0.25 * std::abs(std::cos(std::numbers::pi * 4 * p[0])), 1e-12) << p[0];
  }
  // Decaying partials: at t the two amplitudes are w e^{-t/tau}; their sum
  // in phase at t = 0 and at every whole beat period.
  const auto d = strike_response({member("a", 440, 0.1, 1), member("b", 440, 0.2, 1)});
  // At equal frequencies the cosine term is 1, so the magnitude is the plain sum of the two decays
  // with weight 1.
  for (const Pair& p : d->env) EXPECT_NEAR(p[1], std::exp(-p[0] / 0.1) + std::exp(-p[0] / 0.2), 1e-12);
}

}  // namespace
}  // namespace vibrel
