#include "physics/model/length_tuning.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "physics/beam/steel_strip_test_support.hpp"
#include "physics/model/build_model.hpp"

namespace vibrel {
namespace {

TEST(LengthTuning, BeatTuningByHand) {
  // dl = beat L / (2 f).
  const struct {
    double length, freq, beat, dl;
  } cases[] = {{90, 1000, 4, 0.18}, {60, 3000, 1.5, 0.015}, {120, 440, 0, 0}, {45, 250, 10, 0.9}};
  for (const auto& c : cases) {
    const BeatTuning b = beat_tuning(c.length, c.freq, c.beat);
    EXPECT_NEAR(b.dl, c.dl, 1e-12) << c.length << " " << c.freq;
    EXPECT_NEAR(b.l_minus, c.length - c.dl, 1e-12);
    EXPECT_NEAR(b.l_plus, c.length + c.dl, 1e-12);
    EXPECT_EQ(b.l_now, c.length);
    // With f ∝ 1 / L², the shorter length sounds one beat higher and the
    // longer one beat lower, to first order in beat / f.
    const double tol = 3 * c.beat * c.beat / c.freq + 1e-9;
    EXPECT_NEAR(c.freq * std::pow(c.length / b.l_minus, 2) - c.freq, c.beat, tol);
    EXPECT_NEAR(c.freq - c.freq * std::pow(c.length / b.l_plus, 2), c.beat, tol);
  }
}

TEST(LengthTuning, StraightLengthsMeetTheTargetByBeamTheory) {
  // Roots of cos b cosh b = -1 (clamped-free) and cos b cosh b = 1
  // (clamped-clamped).
  const struct {
    Fixation fixation;
    std::uint64_t mode, axis;
    double b;
    const char* name;
  } cases[] = {{Fixation::ClampedFree, 0, 0, 1.8751040687, "EL1"},
               {Fixation::ClampedFree, 1, 1, 4.6940911330, "EL2"},
               {Fixation::ClampedClamped, 0, 1, 4.7300407449, "EE1"}};
  for (const auto& c : cases) {
    Params p;
    p.shape = Shape::Rectangle;
    p.rect = {testing::kStripWidthMm, testing::kStripThicknessMm};
    p.length_mm = 90;
    p.fixation = c.fixation;
    p.tune_mode = c.mode;
    p.tune_axis = c.axis;
    p.target_hz = testing::steel_strip_hz(c.b, 60, c.axis == 0);  // what the same wire gives at 60 mm
    const Model m = build_model(p);
    const auto t = straight_tuning(p, m);
    ASSERT_TRUE(t) << c.name;
    EXPECT_EQ(t->mode_name, c.name);
    EXPECT_EQ(t->l_now, 90);
    EXPECT_NEAR(t->l_eb, 60, 60 * 1e-4) << c.name;
    // Shear and rotary inertia lower the frequency a little on a slender wire:
    // the same target needs a slightly shorter wire.
    EXPECT_LT(t->l_tim, t->l_eb) << c.name;
    EXPECT_GT(t->l_tim, 0.995 * t->l_eb) << c.name;
    // The sensitivity is the slope of f ∝ 1 / L² at 90 mm, in Hz per mm.
    const double slope = (testing::steel_strip_hz(c.b, 89.99, c.axis == 0) - testing::steel_strip_hz(c.b, 90.01, c.axis == 0)) / 0.02;
    EXPECT_NEAR(t->sens, slope, slope * 2e-3) << c.name;
  }
  Params p;
  p.tune_mode = 12;  // the default wire has 12 beam rows
  EXPECT_FALSE(straight_tuning(p, build_model(p)));
}

TEST(LengthTuning, CurvedScaleAndSensitivityByHand) {
  Params p;
  p.form = Form::Arc;
  Model m;
  FeModeInfo row;
  row.label = "EL2 · plan xy";
  row.freq = 4000;
  m.fe_rows = {FeModeInfo{}, row};
  p.tune_mode = 1;
  const struct {
    double target, length, k, sens;
  } cases[] = {{1000, 80, 2, 100}, {4000, 50, 1, 160}, {16000, 100, 0.5, 80}};
  for (const auto& c : cases) {
    p.target_hz = c.target;
    const auto t = curved_tuning(p, m, c.length);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->label, "EL2 · plan xy");
    EXPECT_EQ(t->f_now, 4000);
    EXPECT_EQ(t->length, c.length);
    EXPECT_DOUBLE_EQ(t->k, c.k) << c.target;
    EXPECT_DOUBLE_EQ(t->sens, c.sens) << c.length;
  }
  p.tune_mode = 2;
  EXPECT_FALSE(curved_tuning(p, m, 80));
}

}  // namespace
}  // namespace vibrel
