#include "physics/model/sound/motion.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "physics/model/build_model.hpp"

namespace vibrel {
namespace {

// The default straight vibrel's 97 nodes along x with frames (x, y, z), and
// one mode per frequency that moves only the tip, along z.
FeSolution tip_solution(const std::vector<double>& freqs) {
  FeSolution s;
  const std::size_t nodes = 97;
  for (std::size_t i = 0; i < nodes; ++i) s.nodes.push_back({0.09 * static_cast<double>(i) / 96, 0, 0});
  s.frames.assign(nodes - 1, ElementFrame{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
  for (const double f : freqs) {
    Mode mode;
    mode.shape.assign(nodes, {0, 0, 0, 0, 0, 0});
    mode.shape.back() = {0, 0, 1, 0, 0, 0};
    mode.freq = f;
    s.modes.push_back(mode);
  }
  return s;
}

// The default model with one counting row per frequency: amplitude 1, decay 0.1 s.
Model rows_model(const Params& p, const std::vector<double>& freqs) {
  Model m = build_model(p);
  for (const double f : freqs) {
    FeModeInfo row;
    row.freq = f;
    row.amp = 1;
    row.tau = 0.1;
    m.fe_rows.push_back(row);
  }
  return m;
}

// Impulse 2e-5 N s on 0.770589 mm^2 x 90 mm of steel (M = 5.4443e-4 kg): a
// mode of 1000 Hz gets 4 J / (M w) = 0.0233870 mm. At 4000 samples per second
// the first step's extremes are the envelope e^{-t/0.1} at a quarter and at
// three quarters of the first period.
TEST(StrikeMotion, SingleModeAtTheTip) {
  const Params p;
  const auto motion = strike_motion(p, rows_model(p, {1000}), tip_solution({1000}), 600);
  EXPECT_EQ(motion.observe_node, 96u);
  ASSERT_EQ(motion.coeffs.size(), 1u);
  EXPECT_NEAR(motion.coeffs[0], 0.0233870, 5e-8);
  ASSERT_EQ(motion.t.size(), 625u);
  EXPECT_DOUBLE_EQ(motion.t[1], 16.0 / 4000);
  EXPECT_NEAR(motion.hi[0][2], 0.023329, 5e-7);
  EXPECT_NEAR(motion.lo[0][2], -0.023212, 5e-7);
  for (std::size_t s = 0; s < motion.t.size(); ++s)
    for (const int c : {0, 1}) {
      EXPECT_EQ(motion.lo[s][c], 0);
      EXPECT_EQ(motion.hi[s][c], 0);
    }
  // The envelope: along the binormal (z) at the tip, nothing elsewhere.
  ASSERT_EQ(motion.envelope.size(), 97u);
  EXPECT_NEAR(motion.envelope[96][2], motion.coeffs[0], 1e-15);
  EXPECT_EQ(motion.envelope[96][0], 0);
  EXPECT_EQ(motion.envelope[95], (Triple{0, 0, 0}));
}

TEST(StrikeMotion, EmptyWhenInputsDoNotFit) {
  const Params p;
  const auto empty = [](const StrikeMotion& m) {
    return m.observe_node == 0 && m.coeffs.empty() && m.t.empty() && m.lo.empty() && m.hi.empty() &&
           m.envelope.empty();
  };
  EXPECT_TRUE(empty(strike_motion(p, rows_model(p, {1000}), FeSolution{}, 600)));
  EXPECT_TRUE(empty(strike_motion(p, rows_model(p, {1000, 2000}), tip_solution({1000}), 600)));
  EXPECT_TRUE(empty(strike_motion(p, rows_model(p, {}), tip_solution({1000}), 600)));
}

// The sampling rate follows the highest counting mode: four samples per period
// within 4 kHz .. 160 kHz; 2.5 s in about 600 steps.
TEST(StrikeMotion, RateAndSteps) {
  const Params p;
  const struct {
    double top_hz, rate;
    std::size_t steps;
  } cases[] = {{500, 4000, 625}, {5000, 20000, 603}, {50000, 160000, 601}};
  for (const auto& c : cases) {
    const auto motion = strike_motion(p, rows_model(p, {300, c.top_hz}), tip_solution({300, c.top_hz}), 600);
    ASSERT_EQ(motion.t.size(), c.steps) << c.top_hz;
    const auto samples = static_cast<std::size_t>(2.5 * c.rate);
    EXPECT_DOUBLE_EQ(motion.t[1], static_cast<double>(samples / 600) / c.rate) << c.top_hz;
  }
}

TEST(StrikeMotion, ModesThatTakeNoPart) {
  Params p;
  Model m = rows_model(p, {0.5, 1000});
  m.fe_rows[1].active = false;
  const auto motion = strike_motion(p, m, tip_solution({0.5, 1000}), 600);
  EXPECT_EQ(motion.coeffs, (std::vector<double>{0, 0}));
  for (const Triple& e : motion.envelope) EXPECT_EQ(e, (Triple{0, 0, 0}));
  ASSERT_EQ(motion.t.size(), 625u);  // 4000 samples per second without terms
  for (std::size_t s = 0; s < motion.t.size(); ++s) {
    EXPECT_EQ(motion.lo[s], (Triple{0, 0, 0}));
    EXPECT_EQ(motion.hi[s], (Triple{0, 0, 0}));
  }
}

TEST(StrikeMotion, ObservedNode) {
  const struct {
    double pos;
    std::size_t node;
  } cases[] = {{1, 96}, {0.5, 48}, {2, 96}, {0, 0}, {-1, 0}, {std::nan(""), 0}, {0.4947, 47}, {47.5 / 96, 48}};
  for (const auto& c : cases) {
    Params p;
    p.observe_pos = c.pos;
    EXPECT_EQ(strike_motion(p, rows_model(p, {1000}), tip_solution({1000}), 600).observe_node, c.node) << c.pos;
  }
}

}  // namespace
}  // namespace vibrel
