/*
 * Checks join_curves refusals and their exact French messages, then joins at either end, end_fit's
 * reverse flags and angles, resampling counts and spacing, and two STEP fixtures. Cases rely on #1
 * running from the origin to (10,0,0), as the first joined result shows.
 */
#include "physics/step/curve_joining.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "physics/step/step_text_test_support.hpp"
#include "physics/step/straight_curve_test_support.hpp"

namespace vibrel {
namespace {

using step_test::straight;

// Success maps to the empty string, so a refusal can be compared as text.
std::string error_of(const std::vector<ImportedCurve>& curves, const std::vector<std::uint64_t>& ids) {
  const auto joined = join_curves(curves, ids);
  return joined ? "" : joined.error();
}

TEST(CurveJoining, Refusals) {
  // #5 bends at (10,0,0): its second chord rises 10·tan 3° over 10 mm, a 3-degree turn.
  const ImportedCurve corner{{{0, 0, 0}, {10, 0, 0}, {20, 10 * std::tan(3 * std::numbers::pi / 180), 0}}, 5};
  const std::vector<ImportedCurve> curves{
      straight(1, {0, 0, 0}, 0),       corner,
      straight(2, {10.03, 0, 0}, 0),   // 0.03 mm beyond the end of #1
      straight(3, {10, 0, 0}, 2.5),    // meets #1 at 2.5 degrees
      straight(4, {0, 0.01, 0}, 90),   // at the start of #1, square to it
  };
  // Ids are checked in order, so {5, 9} reports the sharp #5, not the missing #9. In {1, 2, 4}, #2
  // misses by 0.03 mm, so #4, 0.01 mm from #1's start, is taken and refused at 90 degrees.
  const struct {
    std::vector<std::uint64_t> ids;
    std::string error;
  } cases[] = {
      {{}, "aucune courbe choisie"},
      {{9}, "courbe #9 absente du fichier"},
      {{5, 9}, "la courbe #5 a un angle vif de 3.0° : elle ne peut pas être une ligne moyenne"},
      {{1, 2}, "#2 ne se raccorde pas aux autres courbes choisies (écart de plus de 0.02 mm)"},
      {{1, 2, 4}, "angle de 90.0° entre #4 et les courbes voisines : le raccord doit être tangent"},
      {{2, 1, 3}, "#1, #3 ne se raccorde pas aux autres courbes choisies (écart de plus de 0.02 mm)"},
      {{1, 3}, "angle de 2.5° entre #3 et les courbes voisines : le raccord doit être tangent"},
      // A copy of the chain meets the chain's end by its own end, folding back.
      {{1, 1}, "angle de 180.0° entre #1 et les courbes voisines : le raccord doit être tangent"},
  };
  for (const auto& c : cases) EXPECT_EQ(error_of(curves, c.ids), c.error) << c.error;
}

TEST(CurveJoining, JoinsAtEitherEndInTheFirstCurvesDirection) {
  const double two_deg = 2.0;
  const std::vector<ImportedCurve> curves{
      straight(1, {0, 0, 0}, 0),
      straight(2, {10, 0.02, 0}, 0),             // starts 0.02 mm from #1's end: joined (inclusive)
      straight(3, {-10, 0, 0}, 0),               // ends on #1's start: put in front as it is
      {{{-30, 0, 0}, {-20, 0, 0}, {-20, 0, 0}, {-10, 0, 0}}, 4},  // a repeated point is no turn
      straight(5, {20, 0.02, 0}, two_deg),       // turns by exactly 2 degrees at #2's end
      straight(6, {0, 0, 0}, 180),               // starts on #1's start backwards: reversed in front
  };
  const struct {
    std::vector<std::uint64_t> ids;
    std::vector<Point3> want;
  } cases[] = {
      {{1}, {{0, 0, 0}, {10, 0, 0}}},
      {{1, 2}, {{0, 0, 0}, {10, 0, 0}, {20, 0.02, 0}}},
      {{1, 6}, {{-10, 0, 0}, {0, 0, 0}, {10, 0, 0}}},
      // Chosen middle, left, right: the line runs in the middle curve's direction.
      {{3, 4, 1}, {{-30, 0, 0}, {-20, 0, 0}, {-20, 0, 0}, {-10, 0, 0}, {0, 0, 0}, {10, 0, 0}}},
  };
  // In {1, 6}, #6 meets the chain's start by its own start, so it is reversed and put in front
  // without its copy of the origin. In {3, 4, 1}, #4's end lies on #3's start, so it goes in front
  // unchanged, keeping its repeated point.
  for (const auto& c : cases) {
    const auto joined = join_curves(curves, c.ids);
    ASSERT_TRUE(joined) << joined.error();
    ASSERT_EQ(joined->size(), c.want.size());
    for (std::size_t k = 0; k < c.want.size(); ++k) {
      for (int i = 0; i < 3; ++i) EXPECT_NEAR((*joined)[k][i], c.want[k][i], 1e-12) << k;
    }
  }
  // This passes only because the junction angle is compared with <=.
  EXPECT_TRUE(join_curves(curves, {1, 2, 5})) << "a junction of 2 degrees is tangent";
}

TEST(CurveJoining, EndFitAngles) {
  const std::vector<Point3> chain{{0, 0, 0}, {10, 0, 0}};
  const std::vector<Point3> onward{{10, 0, 0}, {20, 0, 0}}, backward{{20, 0, 0}, {10, 0, 0}};
  const std::vector<Point3> stub{{10, 0, 0}, {10, 0, 0}};  // no tangent
  const auto a = end_fit(chain, true, onward);
  ASSERT_TRUE(a);
  EXPECT_FALSE(a->reverse);
  EXPECT_NEAR(a->angle_deg, 0.0, 1e-12);
  const auto b = end_fit(chain, true, backward);
  ASSERT_TRUE(b);
  EXPECT_TRUE(b->reverse);
  const auto c = end_fit(chain, true, stub);
  ASSERT_TRUE(c);
  EXPECT_DOUBLE_EQ(c->angle_deg, 90.0);
  // At the chain's start (0,0,0), onward's ends lie 10 and 20 mm away, so there is no fit.
  EXPECT_FALSE(end_fit(chain, false, onward));
}

// With a 0.5 mm step: 10 mm gives 20 segments and 21 points. 0.2 mm gives ceil(0.4) = 1 segment
// and 2 points. 10.1 mm gives 21 segments and 22 points. 500000 mm gives exactly the maximum of
// 1000000 segments.
TEST(CurveJoining, Resampling) {
  const struct {
    std::vector<Point3> line;
    std::size_t count;
  } cases[] = {
      {{{0, 0, 0}, {10, 0, 0}}, 21},
      {{{0, 0, 0}, {0.2, 0, 0}}, 2},
      {{{0, 0, 0}, {10.1, 0, 0}}, 22},
      {{{0, 0, 0}, {4, 0, 0}, {4, 0, 0}, {10, 0, 0}}, 21},
      {{{0, 0, 0}, {500000, 0, 0}}, 1000001},
  };
  for (const auto& c : cases) {
    const auto points = resample_polyline(c.line, 0.5);
    ASSERT_TRUE(points) << points.error();
    ASSERT_EQ(points->size(), c.count);
    // Every line runs along x from the origin, so sample k should lie at k times the last x over
    // the segment count.
    const double spacing = c.line.back()[0] / static_cast<double>(c.count - 1);
    // Striding by 1 + count / 50 checks about fifty samples of the long line.
    for (std::size_t k = 0; k < points->size(); k += 1 + c.count / 50) {
      EXPECT_NEAR((*points)[k][0], static_cast<double>(k) * spacing, 1e-9) << k;
    }
    // Exact equality: the last sample must be the line's own last point.
    EXPECT_EQ(points->back(), c.line.back());
  }
  const auto too_long = resample_polyline({{0, 0, 0}, {500000.5, 0, 0}}, 0.5);
  ASSERT_FALSE(too_long);
  EXPECT_EQ(too_long.error(), "ligne moyenne de 500000.5 mm trop longue pour un pas de 0.5 mm (plus de 1000000 segments)");
  EXPECT_FALSE(resample_polyline({{0, 0, 0}, {1e300, 0, 0}}, 0.5));
  EXPECT_FALSE(resample_polyline({{0, 0, 0}, {1, 0, 0}}, 0.0));
}

TEST(CurveJoining, Fixtures) {
  const auto wire = import_wire_curves(step_test::fixture("tangent_wire_ap214_mm.step"));
  ASSERT_TRUE(wire) << wire.error();
  const auto joined = join_curves(*wire, {16, 23, 31});
  ASSERT_TRUE(joined) << joined.error();
  EXPECT_NEAR(polyline_length(*joined), 147.1237, 1e-4);
  const auto resampled = resample_polyline(*joined, 0.5);
  ASSERT_TRUE(resampled);
  // ceil(147.1237 / 0.5) = ceil(294.25) = 295 segments, so 296 points.
  EXPECT_EQ(resampled->size(), 296u);

  const auto polyline = import_wire_curves(step_test::fixture("polyline_ap214_mm.step"));
  ASSERT_TRUE(polyline) << polyline.error();
  // The polyline fixture's curves meet at right angles, and the refusal names the later id.
  EXPECT_EQ(error_of(*polyline, {16, 23}),
            "angle de 90.0° entre #23 et les courbes voisines : le raccord doit être tangent");
  EXPECT_EQ(error_of(*polyline, {23, 30}),
            "angle de 90.0° entre #30 et les courbes voisines : le raccord doit être tangent");
}

}  // namespace
}  // namespace vibrel
