/*
 * Tests note naming, the choice of tuned mode for straight and curved vibrels, and which parameter
 * changes alter the shape key.
 */
#include "physics/model/labels.hpp"

#include "physics/model/build_model.hpp"
#include "physics/model/record_cases_test_support.hpp"

#include <gtest/gtest.h>


namespace vibrel {
namespace {

TEST(NoteName, NearestNoteAndCents) {
  struct Case {
    double f;
    const char* name;
    double cents;
  };
  // For 10 Hz, s ≈ −65.513 rounds to −66, giving +48.7 cents. Then k = −57 gives index 3 (ré#) and
  // octave floor(−57 / 12) + 3 = −2.
  const Case cases[] = {{440, "la3", 0},         {261.6256, "do3", 0},  {466.16, "la#3", 0},
                        {1788, "la5", 27.3},     {27.5, "la-1", 0},     {10, "ré#-2", 48.7},
                        {32.70319566, "do0", 0}, {30.87, "si-1", 0.13}};
  for (const auto& c : cases) {
    const NoteName n = note_name(c.f);
    EXPECT_EQ(n.name, c.name) << c.f;
    EXPECT_NEAR(n.cents, c.cents, 0.05) << c.f;
  }
  // NaN rounds to semitone 0 and names la3. 0 Hz drives s to minus infinity, which saturates and
  // still yields a non-empty name.
  EXPECT_EQ(note_name(std::numeric_limits<double>::quiet_NaN()).name, "la3");
  EXPECT_FALSE(note_name(0).name.empty());
}

TEST(TunedMode, StraightFromTheBeamRowsCurvedFromTheModeRows) {
  Params p;
  p.tune_axis = 1;
  const Model m = build_model(p);
  const auto t = tuned_mode(p, m);
  ASSERT_TRUE(t.has_value());
  // tune_axis 1 selects axis 2, and the label uses the 1-based axis number.
  EXPECT_EQ(t->label, "EL1 axe 2");
  EXPECT_NEAR(t->freq, 96.2904, 1e-4);
  p.tune_axis = 7;
  // Any non-zero tune_axis, here 7, still reads as axis 2.
  EXPECT_EQ(tuned_mode(p, m)->label, "EL1 axe 2");
  p.tune_mode = 12;
  // Row 12 lies past the beam rows the default wire has, so there is no mode.
  EXPECT_FALSE(tuned_mode(p, m).has_value());

  Params c;
  c.form = Form::Arc;
  Model mc = build_model(c);
  EXPECT_FALSE(tuned_mode(c, mc).has_value());  // before the first solve
  // A finite-element row is added directly; the curved path returns its label and frequency
  // unchanged.
  mc.fe_rows.push_back({"EL1 · plan xy", 170.4, 1, 1, 2, 0.1, {0, 0}, true, Family::InPlane});
  const auto tc = tuned_mode(c, mc);
  ASSERT_TRUE(tc.has_value());
  EXPECT_EQ(tc->label, "EL1 · plan xy");
  EXPECT_EQ(tc->freq, 170.4);
}

TEST(MakeShapeKey, FollowsTheDrawnGeometryOnly) {
  const Params base;
  const ParamsChange same[] = {
      [](Params& p) { p.imported_from = "x.step"; },
      [](Params& p) { p.material = 2; },
      [](Params& p) { p.cut_depth_mm = 0.1; },
      [](Params& p) { p.modes = 4; },
      [](Params& p) { p.strike_deg = 5; },
  };
  const ParamsChange other[] = {
      [](Params& p) { p.section_zoom = 1.5f; },
      [](Params& p) { p.fe_elements = 48; },
      [](Params& p) { p.length_mm = 80; },
      [](Params& p) { p.fixation = Fixation::FreeFree; },
      [](Params& p) { p.section_angle_deg = 3; },
      [](Params& p) { p.hex_d_minus[2] = 0.4; },
      [](Params& p) { p.regular_n = 9; },
      [](Params& p) { p.section_pts = {{0, 0}, {1, 0}, {0, 1}}; },
      [](Params& p) { p.form = Form::Arc; },
      [](Params& p) { p.shape = Shape::Round; },
  };
  // `same` lists changes outside the drawn geometry and `other` lists changes inside it. The form
  // is in `other` although make_shape_key reads it only through the centre line.
  expect_key_follows([](const Params& p) { return make_shape_key(p); }, base, same, other);
}

}  // namespace
}  // namespace vibrel
