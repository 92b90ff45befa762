#include "physics/model/sound/spectrum.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "base/run_parts_test_support.hpp"
#include "physics/model/sound/synth.hpp"

namespace vibrel {
namespace {

TEST(SpectrumUpperFreq, FollowsTheHighestPartial) {
  const double nan = std::nan("");
  const struct {
    std::vector<Partial> partials;
    double upper;
  } cases[] = {
      {{}, 100},
      {{{5000, 1, 1}, {300, 1, 1}}, 6600},
      {{{16000, 1, 1}}, 20000},
      {{{nan, 1, 1}, {1000, 1, 1}}, 1400},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(spectrum_upper_freq(c.partials), c.upper);
}

// Two partials on exact bins of the 131072-point transform (df = 0.3662109375
// Hz), equal decay, the second of half the amplitude: with the same window on
// both their lines differ by 20 log10(1/2) dB.
TEST(SoundSpectrum, TwoPartialsOnExactBins) {
  const std::vector<Partial> partials{{1000.1220703125, 1, 2}, {2000.244140625, 0.5, 2}};
  const auto samples = synth_strike(partials, 2.5, {});
  const double upper = spectrum_upper_freq(partials);
  EXPECT_NEAR(upper, 2700.3174, 1e-4);
  const auto lines = sound_spectrum(samples, upper);
  ASSERT_EQ(lines.size(), 7373u);
  EXPECT_DOUBLE_EQ(lines[1].freq_hz, 0.3662109375);
  const auto peak = std::max_element(lines.begin(), lines.end(),
                                     [](const auto& a, const auto& b) { return a.level_db < b.level_db; });
  EXPECT_EQ(peak - lines.begin(), 2731);
  EXPECT_EQ(peak->level_db, 0.0);
  EXPECT_NEAR(lines[5462].level_db, -6.0206, 0.01);
  // Between the lines the Hann window's leakage falls far below.
  EXPECT_LT(lines[4000].level_db, -60);
}

TEST(SoundSpectrum, TransformLengthAndBinCount) {
  const struct {
    std::size_t samples;
    double upper;
    std::size_t bins;
    double df;
  } cases[] = {
      {120000, 6600, 18022, 48000.0 / 131072},
      {500, 30000, 512, 46.875},     // above 24000 Hz: every bin below Nyquist
      {0, 1000, 21, 46.875},         // the shortest transform
      {1, 1000, 21, 46.875},
      {300000, 100, 546, 48000.0 / 262144},
      {100000, -5, 0, 0},
      {100000, std::nan(""), 0, 0},
  };
  for (const auto& c : cases) {
    std::vector<float> samples(c.samples);
    for (std::size_t k = 0; k < samples.size(); ++k) samples[k] = static_cast<float>(std::sin(0.1 * static_cast<double>(k)));
    const auto lines = sound_spectrum(samples, c.upper);
    ASSERT_EQ(lines.size(), c.bins) << c.samples;
    if (c.bins > 1) {
      EXPECT_DOUBLE_EQ(lines[1].freq_hz, c.df) << c.samples;
    }
  }
}

// Beyond the longest transform, later samples do not enter.
TEST(SoundSpectrum, LongSoundUsesItsStart) {
  std::vector<float> samples(300000);
  for (std::size_t k = 0; k < samples.size(); ++k)
    samples[k] = static_cast<float>(std::sin(2 * std::numbers::pi * 440 * static_cast<double>(k) / 48000));
  const auto before = sound_spectrum(samples, 1000);
  std::fill(samples.begin() + 262144, samples.end(), 0.9f);
  EXPECT_EQ(sound_spectrum(samples, 1000), before);
  std::fill(samples.begin() + 262143, samples.end(), 0.9f);
  EXPECT_NE(sound_spectrum(samples, 1000), before);
}

// A plan kept across calls gives what a fresh one gives, whatever the
// lengths before: a shorter sound after a longer one of the same transform
// length finds its padding zero again, and the plan follows length changes.
TEST(SoundSpectrum, KeptPlanChangesNothing) {
  SpectrumPlan plan;
  for (const std::size_t count : {120000u, 70000u, 500u, 1024u, 300000u, 0u, 120000u}) {
    std::vector<float> samples(count);
    for (std::size_t k = 0; k < count; ++k) samples[k] = static_cast<float>(std::sin(0.05 * static_cast<double>(k)));
    EXPECT_EQ(sound_spectrum(samples, 30000, plan), sound_spectrum(samples, 30000)) << count;
  }
}

// The window and the levels may be computed in stretches in any order or
// several at once: the lines are the same as when computed in turn.
TEST(SoundSpectrum, PartsInAnyOrderOrAtOnceGiveTheSameLines) {
  SpectrumPlan plan;
  for (const std::size_t count : {120000u, 70001u, 300u}) {
    std::vector<float> samples(count);
    for (std::size_t k = 0; k < count; ++k) samples[k] = static_cast<float>(std::sin(0.05 * static_cast<double>(k)));
    const auto in_turn = sound_spectrum(samples, 20000, plan);
    EXPECT_EQ(sound_spectrum(samples, 20000, plan, run_parts_backwards), in_turn) << count;
    EXPECT_EQ(sound_spectrum(samples, 20000, plan, run_parts_on_threads), in_turn) << count;
  }
}

TEST(SoundSpectrum, SilenceIsAtTheFloor) {
  const auto lines = sound_spectrum(std::vector<float>(48000, 0.0f), 5000);
  ASSERT_FALSE(lines.empty());
  for (const auto& l : lines) EXPECT_DOUBLE_EQ(l.level_db, -120);
}

}  // namespace
}  // namespace vibrel
