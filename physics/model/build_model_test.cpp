/*
 * Tests build_model, the mode labels and clone_params on the default parameters and on single
 * changes from them. Frequencies and section properties are compared with fixed reference values
 * to stated tolerances. Other checks rest on scaling laws, such as frequency ratios under a longer
 * centre line or a softer material, so they hold without recomputing the beam formulas.
 */
#include "physics/model/build_model.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "physics/model/labels.hpp"

namespace vibrel {
namespace {

using std::numbers::pi;

TEST(BuildModel, DefaultStraightHexagon) {
  const Model m = build_model(Params{});
  ASSERT_TRUE(m.centre_line);
  // The default straight centre line is 0.09 long, which matches a view centre of half of 90 ×
  // 0.04 below.
  EXPECT_NEAR(curve_length(*m.centre_line), 0.09, 1e-15);
  ASSERT_TRUE(m.section_outline);
  EXPECT_NEAR(m.section_props.area, 0.770589, 5e-7);
  EXPECT_NEAR(m.section_props.i1, 0.0419751, 5e-8);
  EXPECT_NEAR(m.section_props.i2, 0.0587650, 5e-8);
  EXPECT_NEAR(m.section_props.theta1, 0.259343, 5e-7);
  ASSERT_EQ(m.beam_rows.size(), 12u);
  // Columns 0 and 2 are the Euler-Bernoulli frequencies of the two axes; columns 1 and 3 are the
  // slightly lower Timoshenko values.
  const double row1[] = {81.3858, 81.3819, 96.2969, 96.2904};
  const double row2[] = {510.038, 509.885, 603.485, 603.231};
  for (std::size_t c = 0; c < 4; ++c) {
    EXPECT_NEAR(m.beam_rows[0][c], row1[c], 5e-5) << c;
    EXPECT_NEAR(m.beam_rows[1][c], row2[c], 5e-4) << c;
  }
  ASSERT_EQ(m.torsion_hz.size(), 12u);
  EXPECT_NEAR(m.torsion_hz[0], 8104.09, 5e-3);
  EXPECT_NEAR(m.torsion_hz[1], 24312.3, 5e-2);
  // The ratio of the first two torsion frequencies is checked to 1e-12, a tighter bound than
  // either value gets.
  EXPECT_NEAR(m.torsion_hz[1] / m.torsion_hz[0], 3, 1e-12);
  EXPECT_NEAR(m.strike_dir[0], 0.965287, 5e-7);
  EXPECT_NEAR(m.strike_dir[1], 0.261191, 5e-7);
  // Compared exactly because build_model computes it in float.
  EXPECT_EQ(m.view_centre[0], 1.7999999523162842f);
  EXPECT_EQ(m.view_centre[1], 0.0f);
  EXPECT_TRUE(m.fe_rows.empty());

  ASSERT_EQ(m.doublet_members.size(), 2u);
  const DoubletMember& a1 = m.doublet_members[0];
  const DoubletMember& a2 = m.doublet_members[1];
  EXPECT_EQ(a1.label, "axe 1");
  EXPECT_EQ(a2.label, "axe 2");
  // Each doublet member takes its axis's first Euler-Bernoulli frequency, and its amp is the
  // strike's component on that axis.
  EXPECT_EQ(a1.freq, m.beam_rows[0][0]);
  EXPECT_EQ(a2.freq, m.beam_rows[0][2]);
  EXPECT_EQ(a1.amp, m.strike_dir[0]);
  EXPECT_EQ(a2.amp, m.strike_dir[1]);
  EXPECT_FALSE(a1.mode.has_value());
  // The two directions are the principal axes: perpendicular unit vectors.
  EXPECT_NEAR(a1.dir[0] * a2.dir[0] + a1.dir[1] * a2.dir[1], 0, 1e-15);
  EXPECT_NEAR(std::hypot(a1.dir[0], a1.dir[1]), 1, 1e-15);

  // Decay times follow the Euler-Bernoulli frequency and the loss factor.
  ASSERT_EQ(m.decay_times.size(), 12u);
  for (std::size_t k = 0; k < 12; ++k) {
    for (std::size_t a = 0; a < 2; ++a) {
      const double f = m.beam_rows[k][2 * a];
      // τ·π·f·η = 1 for every mode and axis, with f the Euler-Bernoulli frequency of that axis.
      EXPECT_NEAR(m.decay_times[k][a] * pi * f * m.loss_factors[k][a], 1, 1e-12);
      EXPECT_GT(m.loss_factors[k][a], 1e-4);  // at least the steel's own loss
    }
  }
  EXPECT_EQ(a1.tau, m.decay_times[0][0]);
}

// Excluding axis 2's first mode zeroes only that member's amp, leaving its frequency, its decay
// time and the other member unchanged. A label with another fixation's prefix matches nothing
// under the default fixation.
TEST(BuildModel, ExcludedModeKeepsFrequencyButLosesItsShare) {
  Params p;
  p.excluded = {"EL1 · axe 2"};
  const Model m = build_model(p);
  const Model ref = build_model(Params{});
  EXPECT_EQ(m.doublet_members[1].freq, ref.doublet_members[1].freq);
  EXPECT_EQ(m.doublet_members[1].tau, ref.doublet_members[1].tau);
  EXPECT_EQ(m.doublet_members[1].amp, 0);
  EXPECT_EQ(m.doublet_members[0].amp, ref.doublet_members[0].amp);
  p.excluded = {"EE1 · axe 2"};  // another fixation's label
  EXPECT_EQ(build_model(p).doublet_members[1].amp, ref.doublet_members[1].amp);
}

// The arc has radius 15 mm over 300°, so L = 0.015 × 300π/180 ≈ 0.0785 m. Bending frequencies
// therefore scale by (0.09/L)² and torsion by 0.09/L. The view centre still comes from length_mm,
// so it equals the straight one.
TEST(BuildModel, CurvedFormsUseTheirDevelopedLength) {
  Params arc;
  arc.form = Form::Arc;
  const Model m = build_model(arc);
  const Model straight = build_model(Params{});
  ASSERT_TRUE(m.centre_line);
  EXPECT_TRUE(m.doublet_members.empty());
  const double L = curve_length(*m.centre_line);
  EXPECT_NEAR(L, 0.015 * 300 * pi / 180, 1e-12);
  // Euler-Bernoulli frequency goes as 1 / L^2, torsion as 1 / L.
  EXPECT_NEAR(m.beam_rows[0][0] / straight.beam_rows[0][0], (0.09 / L) * (0.09 / L), 1e-12);
  EXPECT_NEAR(m.torsion_hz[0] / straight.torsion_hz[0], 0.09 / L, 1e-12);
  EXPECT_EQ(m.view_centre, straight.view_centre);
}

// Three parts. Triangle sides {1, 1, 2} give no outline, yet the centre line, measured first,
// still exists. A zero length keeps the outline but not the line, and gives non-finite
// frequencies. An imported form without points behaves the same way.
TEST(BuildModel, InvalidSectionOrCentreLine) {
  Params tri;
  tri.shape = Shape::Triangle;
  tri.tri = {1, 1, 2};
  const Model m = build_model(tri);
  EXPECT_FALSE(m.section_outline);
  EXPECT_TRUE(m.centre_line);
  EXPECT_TRUE(m.beam_rows.empty());
  EXPECT_TRUE(m.torsion_hz.empty());
  EXPECT_TRUE(m.doublet_members.empty());

  Params zero;
  zero.length_mm = 0;
  const Model z = build_model(zero);
  EXPECT_FALSE(z.centre_line);
  ASSERT_EQ(z.beam_rows.size(), 12u);
  EXPECT_FALSE(std::isfinite(z.beam_rows[0][0]));

  // An imported form with no points: measured as length 0, not read past its end.
  Params none;
  none.form = Form::Imported;
  const Model n = build_model(none);
  EXPECT_FALSE(n.centre_line);
  EXPECT_FALSE(std::isfinite(n.beam_rows[0][0]));
}

// Material 7 reads the custom fields. Halving E is expected to scale every bending and torsion
// frequency by √0.5; torsion follows because its G comes from E and ν.
TEST(BuildModel, CustomMaterialScalesEveryFrequency) {
  Params soft;
  soft.material = 7;
  soft.custom.e = 100e9;
  const Model m = build_model(soft);
  const Model ref = build_model(Params{});
  for (std::size_t k = 0; k < 12; ++k) {
    for (std::size_t c = 0; c < 4; ++c) EXPECT_NEAR(m.beam_rows[k][c] / ref.beam_rows[k][c], std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(m.torsion_hz[k] / ref.torsion_hz[k], std::sqrt(0.5), 1e-12);
  }
  Params ignored;  // custom counts only from material 7 on
  ignored.custom.e = 100e9;
  EXPECT_EQ(build_model(ignored).beam_rows, ref.beam_rows);
}

TEST(BuildModel, ModesAreLimitedToTheBeamTable) {
  // Requests of 0 and of ~0 clamp to 1 and 12 rows. The straight doublet always has two members,
  // since it needs only row 0.
  for (auto [modes, rows] : {std::pair{0ull, 1u}, {1ull, 1u}, {5ull, 5u}, {12ull, 12u}, {~0ull, 12u}}) {
    Params p;
    p.modes = modes;
    const Model m = build_model(p);
    EXPECT_EQ(m.beam_rows.size(), rows) << modes;
    EXPECT_EQ(m.torsion_hz.size(), rows) << modes;
    EXPECT_EQ(m.doublet_members.size(), 2u) << modes;
  }
}

// Absurd settings must neither crash nor allocate without bound.
TEST(BuildModel, SurvivesAbsurdSettings) {
  const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
  const Form forms[] = {Form::Straight, Form::Arc, Form::Spiral, Form::Helix, Form::Imported};
  const Shape shapes[] = {Shape::Rectangle, Shape::Round,     Shape::RoundFlat, Shape::Ellipse, Shape::Stadium,
                          Shape::Regular,   Shape::Trapezoid, Shape::Triangle,  Shape::Hexagon};
  for (double v : {nan, inf, -inf, 0.0, -1.0, 1e308}) {
    for (std::size_t i = 0; i < std::size(shapes); ++i) {
      Params p;
      p.form = forms[i % std::size(forms)];
      p.shape = shapes[i];
      p.length_mm = p.arc_angle_deg = p.spiral_turns = p.helix_turns = v;
      p.rect[0] = p.round_d = p.ellipse[1] = p.stadium[0] = p.regular_af = p.trapezoid[2] = v;
      p.tri[1] = p.hex_d_plus[2] = v;
      p.imported = {{0, 0, 0}, {v, 1, 2}};
      p.strike_deg = p.eta_material = p.eta_heel[1] = v;
      p.regular_n = ~0ull;
      p.material = ~0ull;
      p.custom = {v, v, v, v, v, v, v};
      const Model m = build_model(p);
      EXPECT_LE(m.beam_rows.size(), 12u);
    }
  }
}

// mode_label prefixes the fixation code to the 1-based rank. keep_mode compares the exact label
// "code + rank · axe n", so labels with a missing separator or a trailing space match nothing.
// Under ClampedClamped, whose code is EE, "EE1 · axe 2" does exclude axis 2.
TEST(Labels, ModeLabelAndKeepMode) {
  EXPECT_EQ(mode_label(Fixation::ClampedFree, 0), "EL1");
  EXPECT_EQ(mode_label(Fixation::FreeFree, 11), "LL12");
  Params p;
  p.excluded = {"EL1 · axe 2"};
  EXPECT_FALSE(keep_mode(p, 1, 1));
  EXPECT_TRUE(keep_mode(p, 1, 0));
  EXPECT_TRUE(keep_mode(p, 2, 1));
  p.excluded = {"EE1 · axe 2", "EL1 axe 2", "EL1 · axe 2 "};
  EXPECT_TRUE(keep_mode(p, 1, 1));
  p.fixation = Fixation::ClampedClamped;
  EXPECT_FALSE(keep_mode(p, 1, 1));
}

// The copy must compare equal, and changing its imported points and cut depth must leave the
// original untouched.
TEST(CloneParams, IsIndependent) {
  Params p;
  p.imported = {{1, 2, 3}};
  Params q = clone_params(p);
  EXPECT_EQ(q, p);
  q.imported[0][0] = 9;
  q.cut_depth_mm = 0.1;
  EXPECT_EQ(p.imported[0][0], 1);
  EXPECT_EQ(p.cut_depth_mm, 0);
}

}  // namespace
}  // namespace vibrel
