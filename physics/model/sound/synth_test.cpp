#include "physics/model/sound/synth.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "base/run_parts_test_support.hpp"

namespace vibrel {
namespace {

// The sound as the definition reads, one exp and one cos per partial and
// sample, before any scaling.
std::vector<double> direct_sum(const std::vector<Partial>& partials, std::size_t n) {
  std::vector<double> s(n);
  for (std::size_t k = 0; k < n; ++k) {
    const double t = static_cast<double>(k) * (1.0 / 48000);
    double sum = 0;
    for (const Partial& p : partials)
      sum += std::cos(p.freq * 2 * std::numbers::pi * t) * (std::exp(-t / p.tau) * p.amp);
    s[k] = std::min(t / 0.002, 1.0) * sum;
  }
  return s;
}

float peak(const std::vector<float>& s) {
  float m = 0;
  for (const float v : s) m = std::max(m, std::abs(v));
  return m;
}

const std::vector<Partial> kOne{{1000, 1, 10}};

TEST(SynthStrike, SampleCountTruncates) {
  const struct {
    double seconds;
    std::size_t n;
  } cases[] = {{2.5, 120000}, {2.3, 110399}, {1.0 / 48000, 1}, {0, 0}, {-1, 0}, {std::nan(""), 0}};
  for (const auto& c : cases) EXPECT_EQ(synth_strike(kOne, c.seconds, {}).size(), c.n) << c.seconds;
}

TEST(SynthStrike, SilenceWithoutPartials) {
  const Filter f{1000, 4};
  for (const Filters& filters : {Filters{}, Filters{f, f}}) {
    const auto s = synth_strike({}, 0.5, filters);
    ASSERT_EQ(s.size(), 24000u);
    EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](float v) { return v == 0; }));
  }
}

// A partial that cannot sound adds nothing, and every sample stays a number:
// a decay time of 0 (a loss factor of 1e308 overflows to it) or not a number
// (a mode at 0 Hz), an amplitude or frequency that is not a number, and
// amplitudes whose sum would overflow.
TEST(SynthStrike, PartialsThatCannotSoundAddNothing) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::nan("");
  const std::vector<Partial> mute[] = {
      {{81.4, 1, 0}, {96.3, 0.5, 0}},
      {{0, 1, nan}},
      {{1000, nan, 1}, {1000, inf, 1}, {nan, 1, 1}, {inf, 1, 1}},
  };
  const Filter f{1000, 4};
  for (const auto& partials : mute) {
    for (const Filters& filters : {Filters{}, Filters{f, f}}) {
      const auto s = synth_strike(partials, 0.1, filters);
      EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](float v) { return v == 0; }));
    }
  }
  // Beside one that sounds, they change none of its samples.
  std::vector<Partial> mixed = kOne;
  mixed.insert(mixed.end(), mute[0].begin(), mute[0].end());
  mixed.insert(mixed.end(), mute[2].begin(), mute[2].end());
  EXPECT_EQ(synth_strike(mixed, 0.1, {}), synth_strike(kOne, 0.1, {}));
  // Amplitudes near the largest number: the sound of the same partials at
  // ordinary amplitudes.
  const std::vector<Partial> loud{{440, 1e308, 1}, {660, 1e308, 1}, {880, 5e307, 1}};
  const std::vector<Partial> quiet{{440, 1, 1}, {660, 1, 1}, {880, 0.5, 1}};
  const auto a = synth_strike(loud, 0.1, {}), b = synth_strike(quiet, 0.1, {});
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t k = 0; k < a.size(); ++k) ASSERT_NEAR(a[k], b[k], 1e-6) << k;
}

TEST(SynthStrike, AttackAndPeak) {
  const auto s = synth_strike(kOne, 1, {});
  const auto ref = direct_sum(kOne, 97);
  const double scale = 0.8 / std::abs(ref[96]);
  EXPECT_EQ(s[0], 0.0f);
  // Half way up the 2 ms ramp: half the unramped value.
  const double t48 = 48.0 / 48000;
  EXPECT_NEAR(s[48], 0.5 * std::cos(2 * std::numbers::pi * 1000 * t48) * std::exp(-t48 / 10) * scale, 1e-7);
  EXPECT_NEAR(peak(s), 0.8f, 1e-7);
  EXPECT_EQ(std::max_element(s.begin(), s.end(), [](float a, float b) { return std::abs(a) < std::abs(b); }) -
                s.begin(),
            96);
}

// 24 partials of mixed frequencies and decays over 2.5 s: the fast path stays
// within 1e-6 of the definition evaluated sample by sample.
TEST(SynthStrike, MatchesDirectEvaluation) {
  std::vector<Partial> partials;
  for (int i = 0; i < 24; ++i)
    partials.push_back({180.0 + 997.3 * i + 0.37 * i * i, 1.0 / (1 + i), 0.05 + 0.3 * (i % 7)});
  const auto s = synth_strike(partials, 2.5, {});
  const auto ref = direct_sum(partials, s.size());
  double ref_peak = 0;
  for (const double v : ref) ref_peak = std::max(ref_peak, std::abs(v));
  double worst = 0;
  for (std::size_t k = 0; k < s.size(); ++k) worst = std::max(worst, std::abs(s[k] - ref[k] * 0.8 / ref_peak));
  EXPECT_LT(worst, 1e-6);
}

// The stretches of samples may be computed in any order and on several
// threads at once: the sound is the same, sample for sample, as when they
// are computed in turn.
TEST(SynthStrike, PartsInAnyOrderOrAtOnceGiveTheSameSamples) {
  std::vector<Partial> partials;
  for (int i = 0; i < 24; ++i)
    partials.push_back({180.0 + 997.3 * i + 0.37 * i * i, 1.0 / (1 + i), 0.05 + 0.3 * (i % 7)});
  for (const double seconds : {2.5, 0.3, 1e-4}) {
    const auto in_turn = synth_strike(partials, seconds, {});
    EXPECT_EQ(synth_strike(partials, seconds, {}, run_parts_backwards), in_turn) << seconds;
    EXPECT_EQ(synth_strike(partials, seconds, {}, run_parts_on_threads), in_turn) << seconds;
  }
}

// The decay time read back from the sound: 1000 Hz at 48000 Hz repeats every
// 48 samples, so the largest sample of a period is the envelope there.
TEST(SynthStrike, MeasuredDecay) {
  const auto s = synth_strike(std::vector<Partial>{{1000, 1, 0.5}}, 1.5, {});
  const auto envelope_at = [&](std::size_t k) {
    return *std::max_element(s.begin() + static_cast<std::ptrdiff_t>(k), s.begin() + static_cast<std::ptrdiff_t>(k + 48));
  };
  const double tau = (1.1 - 0.1) / std::log(envelope_at(4800) / envelope_at(52800));
  EXPECT_NEAR(tau, 0.5, 0.0005);
}

TEST(SynthStrike, FilterOrdersAndCutOffsThatActAlike) {
  const std::vector<Partial> partials{{440, 1, 0.4}, {3000, 0.5, 0.2}, {12000, 0.3, 0.1}};
  const auto with = [&](Filters f) { return synth_strike(partials, 0.25, f); };
  const struct {
    Filters a, b;
  } same[] = {
      {{Filter{1000, 3}, {}}, {Filter{1000, 2}, {}}},
      {{Filter{1000, 0}, {}}, {Filter{1000, 2}, {}}},
      {{Filter{1000, 1}, {}}, {Filter{1000, 2}, {}}},
      {{{}, Filter{5000, 7}}, {{}, Filter{5000, 6}}},
      {{{}, Filter{30000, 2}}, {{}, Filter{23952, 2}}},
      {{Filter{0, 4}, {}}, {Filter{0.48, 4}, {}}},
  };
  for (const auto& c : same) EXPECT_EQ(with(c.a), with(c.b));
  EXPECT_NE(with({Filter{1000, 4}, {}}), with({Filter{1000, 2}, {}}));
}

TEST(SynthStrike, FilteredSoundIsScaledAgain) {
  const std::vector<Partial> partials{{440, 1, 0.4}, {3000, 0.5, 0.2}};
  const auto unfiltered = synth_strike(partials, 0.5, {});
  for (const Filters& f : {Filters{Filter{2000, 4}, {}}, Filters{{}, Filter{600, 2}}, Filters{Filter{300, 2}, Filter{5000, 8}}}) {
    const auto s = synth_strike(partials, 0.5, f);
    EXPECT_NEAR(peak(s), 0.8f, 1e-7);
    EXPECT_NE(s, unfiltered);
  }
}

}  // namespace
}  // namespace vibrel
