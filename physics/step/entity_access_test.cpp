/*
 * Checks the typed readers against small STEP bodies built by context_of. The
 * points-and-directions test uses a length factor of 25.4. Each table row pairs an instance number
 * with either an expected value, compared component by component within 1e-12, or an exact error
 * text. The error texts show which instance number a failure reports, including failures from
 * nested reads.
 */
#include "physics/step/entity_access.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "physics/step/parse_step.hpp"
#include "physics/step/step_text_test_support.hpp"

namespace vibrel {
namespace {

using step_test::context_of;

// Uses an absolute tolerance of 1e-12 and tags each failure with the case label and the component
// index.
void expect_near(const Point3& got, const Point3& want, const std::string& what) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 1e-12) << what << " [" << i << "]";
}

TEST(EntityAccess, PointsAndDirections) {
  const StepContext ctx = context_of(
      "#1=CARTESIAN_POINT('',(1.,2.));#2=CARTESIAN_POINT('',(1.,2.,3.,4.));"
      "#3=CARTESIAN_POINT('',(1.,$,2.));#4=CARTESIAN_POINT('',(LENGTH_MEASURE(5.),0.,1.));"
      "#5=CARTESIAN_POINT('',(1.));#6=DIRECTION('',(0.,0.,2.));#7=DIRECTION('',(0.,0.,0.));"
      "#8=DIRECTION('',(1E300,1E300,0.));#9=DIRECTION('',(1E400,0.,0.));#10=CARTESIAN_POINT('',3.);",
      25.4);
  // A row reads a direction when `direction` is set and a point otherwise; an empty `error` means
  // the read must succeed.
  const struct {
    std::uint64_t n;
    bool direction;
    Point3 want;
    std::string error;
  } cases[] = {
      {1, false, {25.4, 50.8, 0.0}, ""},
      {2, false, {25.4, 50.8, 76.2}, ""},
      {3, false, {25.4, 50.8, 0.0}, ""},
      {4, false, {127.0, 0.0, 25.4}, ""},
      {5, false, {}, "#5 : coordonnées illisibles"},
      {10, false, {}, "#10 : coordonnées illisibles"},
      {6, false, {}, "#6 : CARTESIAN_POINT attendu"},
      {99, false, {}, "#99 : CARTESIAN_POINT attendu"},
      {6, true, {0.0, 0.0, 1.0}, ""},  // directions are not scaled
      {7, true, {}, "#7 : direction nulle"},
      // Huge components must not overflow into a zero direction.
      {8, true, {std::sqrt(0.5), std::sqrt(0.5), 0.0}, ""},
      {9, true, {}, "#9 : coordonnées illisibles"},
      {1, true, {}, "#1 : DIRECTION attendu"},
  };
  for (const auto& c : cases) {
    // The same instance may be read both ways: #6 as a point fails because its part is DIRECTION,
    // and #1 as a direction fails because its part is CARTESIAN_POINT.
    const auto got = c.direction ? read_direction(ctx, c.n) : read_point(ctx, c.n);
    const std::string what = std::to_string(c.n);
    if (c.error.empty()) {
      // ASSERT stops the whole test at the first unexpected failure, so the rows after it are not
      // checked.
      ASSERT_TRUE(got) << what << ": " << got.error();
      expect_near(*got, c.want, what);
    } else {
      ASSERT_FALSE(got) << what;
      EXPECT_EQ(got.error(), c.error);
    }
  }
}

TEST(EntityAccess, NumbersAndCounts) {
  // The list holds two plain numbers, a negative, a value beyond the uint64 range, a string, a
  // nested typed number, a null and an empty typed value; only five of these carry a number.
  const StepContext ctx = context_of("#1=A((2,1.9,-1,3e20,'x',M(N(4.5)),$,M()));");
  // The single parameter of A is the list itself, so its items are the elements under test.
  const StepList list = find_part(ctx.data, 1, "A")->front().items();
  EXPECT_EQ(read_numbers(list), (std::vector<double>{2, 1.9, -1, 3e20, 4.5}));
  // 1.9 truncates to 1, −1 clamps to 0 and 3e20 saturates.
  EXPECT_EQ(read_counts(list), (std::vector<std::uint64_t>{2, 1, 0, UINT64_MAX, 4}));
  EXPECT_EQ(find_part(ctx.data, 1, "a"), nullptr);  // stored names are upper case
  EXPECT_EQ(find_part(ctx.data, 2, "A"), nullptr);
}

TEST(EntityAccess, Placements) {
  const std::string points = "#1=CARTESIAN_POINT('',(1.,2.,3.));";
  const struct {
    std::string body;
    StepPlacement want;
    std::string error;
  } cases[] = {
      {"#10=AXIS2_PLACEMENT_3D('',#1,$,$);", {{1, 2, 3}, {1, 0, 0}, {0, 1, 0}}, ""},
      {"#10=AXIS2_PLACEMENT_3D('',#1,#2,#3);#2=DIRECTION('',(0.,0.,1.));#3=DIRECTION('',(1.,1.,0.));",
       {{1, 2, 3}, {std::sqrt(0.5), std::sqrt(0.5), 0}, {-std::sqrt(0.5), std::sqrt(0.5), 0}},
       ""},
      {"#10=AXIS2_PLACEMENT_3D('',#1,#2);#2=DIRECTION('',(1.,0.,0.));", {{1, 2, 3}, {0, 1, 0}, {0, 0, 1}}, ""},
      {"#10=AXIS2_PLACEMENT_3D('',#1,#2,#3);#2=DIRECTION('',(0.,1.,0.));#3=DIRECTION('',(0.,2.,0.));",
       {{1, 2, 3}, {0, 0, -1}, {-1, 0, 0}},
       ""},
      {"#10=AXIS2_PLACEMENT_2D('',#1,#3);#3=DIRECTION('',(0.,1.));", {{1, 2, 3}, {0, 1, 0}, {-1, 0, 0}}, ""},
      {"#10=AXIS2_PLACEMENT_3D('');", {}, "#10 : origine absente"},
      {"#10=AXIS2_PLACEMENT_3D('',$,$,$);", {}, "#10 : origine absente"},
      {"#10=AXIS2_PLACEMENT_2D('',$);", {}, "#10 : origine absente"},
      {"#10=LINE('',#1);", {}, "#10 : repère attendu"},
      {"#10=AXIS2_PLACEMENT_3D('',#4,#2,$);#2=DIRECTION('',(0.,0.,0.));", {}, "#2 : direction nulle"},
      {"#10=AXIS2_PLACEMENT_3D('',#4,$,$);", {}, "#4 : CARTESIAN_POINT attendu"},
      {"#10=AXIS2_PLACEMENT_3D('',#1,$,#1);", {}, "#1 : DIRECTION attendu"},
  };
  for (const auto& c : cases) {
    // A fresh context for each row keeps the instances of one body from leaking into another;
    // every row shares point #1.
    const StepContext ctx = context_of(points + c.body);
    const auto got = read_placement(ctx, 10);
    if (c.error.empty()) {
      ASSERT_TRUE(got) << c.body << ": " << got.error();
      // The expected origins are (1, 2, 3), the coordinates of #1 as written, so no length scaling
      // shows in these rows.
      expect_near(got->origin, c.want.origin, c.body);
      expect_near(got->x, c.want.x, c.body);
      expect_near(got->y, c.want.y, c.body);
    } else {
      ASSERT_FALSE(got) << c.body;
      // A nested failure keeps the nested instance's number: #2 for a zero axis, #4 for an absent
      // origin point, #1 when a point is used as a direction.
      EXPECT_EQ(got.error(), c.error) << c.body;
    }
  }
}

}  // namespace
}  // namespace vibrel
