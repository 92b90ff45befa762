#include "physics/model/sound/partials.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/angle.hpp"
#include "physics/model/build_model.hpp"

namespace vibrel {
namespace {

// A curved vibrel's model with `n` finite-element rows: row i at 100 (i + 1)
// Hz, amplitude 0.1 (i + 1), rank 1 + i / 2, decay 1 / (i + 1) s.
Model curved_model(std::size_t n) {
  Model m;
  for (std::size_t i = 0; i < n; ++i) {
    FeModeInfo row;
    row.label = "EL" + std::to_string(i);
    row.freq = 100.0 * static_cast<double>(i + 1);
    row.amp = 0.1 * static_cast<double>(i + 1);
    row.rank = 1 + i / 2;
    row.tau = 1.0 / static_cast<double>(i + 1);
    m.fe_rows.push_back(row);
  }
  return m;
}

Params curved_params() {
  Params p;
  p.form = Form::Arc;
  return p;
}

TEST(StrikePartials, CurvedUsesTheFirstTwiceModesRows) {
  Params p = curved_params();
  p.modes = 12;
  Model m = curved_model(30);
  m.fe_rows[3].active = false;  // excluded: no partial, and row 25 does not move up
  const auto partials = strike_partials(p, m);
  ASSERT_EQ(partials.size(), 23u);
  for (const Partial& partial : partials) {
    const auto i = static_cast<std::size_t>(std::lround(partial.freq / 100)) - 1;
    EXPECT_NE(i, 3u);
    EXPECT_LT(i, 24u);
    const double amp = 0.1 * static_cast<double>(i + 1);
    EXPECT_DOUBLE_EQ(partial.amp, amp * amp / static_cast<double>(1 + i / 2));  // amp^2 / rank
    EXPECT_DOUBLE_EQ(partial.tau, 1.0 / static_cast<double>(i + 1));
  }
  p.modes = 0;
  EXPECT_TRUE(strike_partials(p, m).empty());
  p.modes = std::uint64_t{1} << 63;  // more than the rows: all of them
  EXPECT_EQ(strike_partials(p, m).size(), 29u);
}

TEST(PartialsBelow, TheAudibleLimitIsStrict) {
  const std::vector<PartialTerm> terms{
      {24000, 1, 1, 1}, {23999.99, 1, 2, 1}, {std::nan(""), 1, 1, 1}, {50, 0.5, 3, 2}};
  const std::vector<Partial> want{{23999.99, 0.5, 1}, {50, 0.5 / 3, 2}};
  EXPECT_EQ(partials_below(terms, 24000), want);
}

// Struck along axis 1: direction cosines (1, 0); each beam mode i gives its
// axis-1 partial with amplitude 1 / i and its axis-2 partial silent.
TEST(StrikePartials, StraightAlongAxisOne) {
  Params p;
  const Model probe = build_model(p);
  p.strike_deg = probe.section_props.theta1 / kRadPerDeg;
  const Model m = build_model(p);
  ASSERT_NEAR(m.strike_dir[0], 1, 1e-12);
  ASSERT_NEAR(m.strike_dir[1], 0, 1e-12);
  std::vector<Partial> want;
  for (std::size_t i = 0; i < m.beam_rows.size(); ++i) {
    const double n = static_cast<double>(i + 1);
    const double c1 = m.strike_dir[0], c2 = m.strike_dir[1];
    if (m.beam_rows[i][0] < 24000) want.push_back({m.beam_rows[i][0], c1 * c1 / n, m.decay_times[i][0]});
    if (m.beam_rows[i][2] < 24000) want.push_back({m.beam_rows[i][2], c2 * c2 / n, m.decay_times[i][1]});
  }
  ASSERT_GE(want.size(), 8u);
  EXPECT_EQ(strike_partials(p, m), want);
}

TEST(StrikePartials, StraightLeavesOutExcludedModes) {
  Params p;
  p.fixation = Fixation::ClampedClamped;
  const Model m = build_model(p);
  const auto all = strike_partials(p, m);
  p.excluded = {"EE2 · axe 1", "EL3 · axe 2"};  // the second does not name this fixation
  const auto fewer = strike_partials(p, m);
  ASSERT_EQ(fewer.size() + 1, all.size());
  EXPECT_EQ(std::count(fewer.begin(), fewer.end(), all[2]), 0);  // mode 2, axis 1
  // Mode 3 of axis 2: c2^2 / 3.
  EXPECT_DOUBLE_EQ(fewer[4].freq, m.beam_rows[2][2]);
  EXPECT_DOUBLE_EQ(fewer[4].amp, m.strike_dir[1] * m.strike_dir[1] / 3);
}

TEST(SoundKey, ChangesExactlyWithWhatTheSoundDependsOn) {
  Params base;
  base.fixation = Fixation::ClampedClamped;
  const auto key_of = [](const Params& p) { return sound_key(p, build_model(p)); };
  const std::string key = key_of(base);
  EXPECT_EQ(key_of(base), key);

  const auto changed = [&](auto edit) {
    Params p = base;
    edit(p);
    return key_of(p) != key;
  };
  EXPECT_TRUE(changed([](Params& p) { p.excluded = {"EE2 · axe 1"}; }));
  EXPECT_TRUE(changed([](Params& p) { p.sound_seconds = 2.5000000000000004; }));
  EXPECT_TRUE(changed([](Params& p) { p.strike_deg = 31; }));
  EXPECT_TRUE(changed([](Params& p) { p.high_pass.on = true; }));
  EXPECT_TRUE(changed([](Params& p) { p.length_mm = 91; }));
  EXPECT_TRUE(changed([](Params& p) { p.eta_heel = {1e-4, 0}; }));  // decay times
  EXPECT_FALSE(changed([](Params& p) { p.high_pass.cutoff_hz = 500; }));  // filter off
  EXPECT_FALSE(changed([](Params& p) { p.low_pass.order = 8; }));
  EXPECT_FALSE(changed([](Params& p) { p.gain = 3; }));
  // The decay times of excluded modes still enter: with every axis-1 mode
  // left out, a heel loss of axis 1 changes no partial but changes the key.
  for (int n = 1; n <= 12; ++n) base.excluded.push_back("EE" + std::to_string(n) + " · axe 1");
  const std::string axis2_only = key_of(base);
  Params heel = base;
  heel.eta_heel = {1e-4, 0};
  EXPECT_EQ(strike_partials(heel, build_model(heel)), strike_partials(base, build_model(base)));
  EXPECT_NE(key_of(heel), axis2_only);

  // A filter that is on enters with its cut-off and order.
  base.low_pass.on = true;
  const std::string filtered = key_of(base);
  base.low_pass.order = 4;
  EXPECT_NE(key_of(base), filtered);
}

TEST(SoundKey, CurvedFollowsTheCountedRows) {
  Params p = curved_params();
  p.modes = 2;
  Model m = curved_model(6);
  const std::string key = sound_key(p, m);
  m.fe_rows[4].freq = 1;  // beyond 2 x modes: no effect
  EXPECT_EQ(sound_key(p, m), key);
  m.fe_rows[1].tau = 7;
  EXPECT_NE(sound_key(p, m), key);
  m = curved_model(6);
  m.fe_rows[2].active = false;
  EXPECT_NE(sound_key(p, m), key);
  m = curved_model(6);
  m.fe_rows[0].label = "autre";  // the label does not enter
  EXPECT_EQ(sound_key(p, m), key);
}

}  // namespace
}  // namespace vibrel
