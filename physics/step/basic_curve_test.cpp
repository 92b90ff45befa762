/*
 * Tests that read_basic_curve turns LINE, CIRCLE, POLYLINE and B-spline instances into curves or
 * refuses them with an exact message, and that the other functions evaluate, trim, take tangents
 * of and sample them correctly. Each test appends entity text to kGeometry, parses it with
 * context_of and reads one instance number. Sampling always runs in two steps, first
 * sample_spacing and then sample_curve with that spacing, so the helpers below check that the
 * spacing's count matches what was appended. B-spline results are checked against an independent
 * Bernstein evaluation, and circle results against plain trigonometry.
 */
#include "physics/step/basic_curve.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "physics/step/parse_step.hpp"
#include "physics/step/step_text_test_support.hpp"

namespace vibrel {
namespace {

using step_test::cat;

using step_test::context_of;

// A placement at the origin in the xy plane, and five points on the x axis.
const std::string kGeometry =
    "#1=CARTESIAN_POINT('',(0.,0.,0.));#2=DIRECTION('',(0.,0.,1.));#3=DIRECTION('',(1.,0.,0.));"
    "#4=AXIS2_PLACEMENT_3D('',#1,#2,#3);#5=VECTOR('',#3,50.);#6=VECTOR('',#3);"
    "#11=CARTESIAN_POINT('',(0.,0.,0.));#12=CARTESIAN_POINT('',(1.,0.,0.));#13=CARTESIAN_POINT('',(2.,1.,0.));"
    "#14=CARTESIAN_POINT('',(3.,0.,0.));#15=CARTESIAN_POINT('',(4.,0.,0.));";

// On failure the check is recorded and a default BasicCurve is returned, which holds its first
// alternative, a StepLine of zero points, so the test can run on and report further checks.
BasicCurve read(const StepContext& ctx, std::uint64_t n) {
  auto curve = read_basic_curve(ctx, n);
  EXPECT_TRUE(curve) << curve.error();
  return curve ? *curve : BasicCurve{};
}

// What sample_curve appends after a point already there, which must stay
// first: a reversed sampling turns round only its own points.
// The spacing's count is the number of points appended.
std::vector<Point3> sampled(const BasicCurve& curve, double t0, double t1) {
  // A sentinel that no test curve passes through, so the checks below prove that sample_curve
  // appends after existing points and that a reversed sampling leaves them alone.
  const Point3 kept{-7.0, -7.0, -7.0};
  std::vector<Point3> points{kept};
  std::vector<VertexTangents> known;
  // SIZE_MAX as max_points means the intervals of a B-spline are always probed, so the count is
  // the real number of points.
  const SampleSpacing spacing = sample_spacing(curve, t0, t1, SIZE_MAX);
  sample_curve(curve, t0, t1, spacing, points, known);
  EXPECT_EQ(points.front(), kept);
  EXPECT_EQ(points.size(), 1 + spacing.count);
  points.erase(points.begin());
  return points;
}

// The count alone, found without sampling, which the polyline cases compare against the points
// actually produced.
std::size_t sample_count(const BasicCurve& curve, double t0, double t1) {
  return sample_spacing(curve, t0, t1, SIZE_MAX).count;
}

// An absolute tolerance per coordinate, with the coordinate's index in the failure message.
void expect_point(const Point3& got, const Point3& want, double tol = 1e-12) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], tol) << i;
}

TEST(BasicCurve, ReadErrors) {
  // Each body is read as instance #20. Counts that overflow saturate, so 1E19 multiplicities or a
  // 1E30 degree show up as 18446744073709551615 in the message instead of wrapping round.
  const struct {
    std::string body;
    std::string error;
  } cases[] = {
      {"#20=ELLIPSE('',#4,2.,1.);", "#20 : courbe ELLIPSE non prise en charge"},
      {"#20=RATIONAL_B_SPLINE_CURVE((1.,1.));", "#20 : courbe RATIONAL_B_SPLINE_CURVE non prise en charge"},
      {"#20=(BOUNDED_CURVE()CURVE());", "#20 : courbe inconnue non prise en charge"},
      {"#20=LINE('',$,#5);", "#20 : point absent"},
      {"#20=LINE('',#1);", "#20 : vecteur absent"},
      {"#20=LINE('',#1,#3);", "#3 : VECTOR attendu"},
      {"#20=LINE('',#1,#21);#21=VECTOR('',$,1.);", "#21 : direction absente"},
      {"#20=CIRCLE('',$,1.);", "#20 : repère absent"},
      {"#20=CIRCLE('',#4);", "#20 : rayon absent"},
      {"#20=CIRCLE('',#4,'r');", "#20 : rayon absent"},
      {"#20=CIRCLE('',#4,0.);", "#20 : rayon invalide"},
      {"#20=CIRCLE('',#4,-2.);", "#20 : rayon invalide"},
      {"#20=CIRCLE('',#4,1E400);", "#20 : rayon invalide"},
      {"#20=CIRCLE('',#1,1.);", "#1 : repère attendu"},
      {"#20=POLYLINE('',(#11));", "#20 : polyligne de moins de deux points"},
      {"#20=POLYLINE('',(#11,#2));", "#2 : CARTESIAN_POINT attendu"},
      {"#20=B_SPLINE_CURVE(3,(#11,#12,#13,#14),.UNSPECIFIED.,.F.,.F.);", "#20 : nœuds absents"},
      {"#20=B_SPLINE_CURVE_WITH_KNOTS('',$,(#11,#12),.U.,.F.,.F.,(2,2),(0.,1.),.U.);", "#20 : degré absent"},
      {"#20=B_SPLINE_CURVE_WITH_KNOTS('',3,(#11,#12,#13,#14,#15),.U.,.F.,.F.,(4,1),(0.,1.,2.),.U.);",
       "#20 : B-spline incohérente (degré 3, 5 points, 5 nœuds)"},
      {"#20=B_SPLINE_CURVE_WITH_KNOTS('',0,(#11,#12),.U.,.F.,.F.,(1,1),(0.,1.),.U.);",
       "#20 : B-spline incohérente (degré 0, 2 points, 2 nœuds)"},
      {"#20=B_SPLINE_CURVE_WITH_KNOTS('',1,(#11,#12),.U.,.F.,.F.,(2,2),(1.,0.),.U.);",
       "#20 : B-spline incohérente (degré 1, 2 points, 4 nœuds)"},
      // Fewer control points than the degree asks for.
      {"#20=B_SPLINE_CURVE_WITH_KNOTS('',3,(#11),.U.,.F.,.F.,(4,1),(0.,1.),.U.);",
       "#20 : B-spline incohérente (degré 3, 1 points, 5 nœuds)"},
      // Multiplicities whose sum overflows, and a degree that would, are refused before any expansion.
      {"#20=B_SPLINE_CURVE_WITH_KNOTS('',1,(#11,#12),.U.,.F.,.F.,(1E19,1E19),(0.,1.),.U.);",
       "#20 : B-spline incohérente (degré 1, 2 points, 18446744073709551615 nœuds)"},
      {"#20=B_SPLINE_CURVE_WITH_KNOTS('',1E30,(#11,#12),.U.,.F.,.F.,(1E19,1E19),(0.,1.),.U.);",
       "#20 : B-spline incohérente (degré 18446744073709551615, 2 points, 18446744073709551615 nœuds)"},
      {"#20=B_SPLINE_CURVE_WITH_KNOTS('',1E9,(#11,#12),.U.,.F.,.F.,(1000000000,2),(0.,1.),.U.);",
       "#20 : B-spline incohérente (degré 1000000000, 2 points, 1000000002 nœuds)"},
      {"#20=(B_SPLINE_CURVE(2,(#11,#12,#13,#14),.U.,.F.,.F.)B_SPLINE_CURVE_WITH_KNOTS((3,1,3),(0.,1.,2.),.U.)"
       "RATIONAL_B_SPLINE_CURVE((1.,1.,1.)));",
       "#20 : poids de la B-spline rationnelle incohérents"},
  };
  for (const auto& c : cases) {
    const StepContext ctx = context_of(kGeometry + c.body);
    const auto curve = read_basic_curve(ctx, 20);
    ASSERT_FALSE(curve) << c.body;
    EXPECT_EQ(curve.error(), c.error) << c.body;
  }
}

// Thirty-four points #100 to #133 with multiplicities (34,34) give 68 knots, which is 34 + 33 + 1,
// so the curve is consistent and only its degree of 33, one above kStepMaxDegree, causes the
// refusal.
TEST(BasicCurve, DegreesBeyondTheLimitAreRefused) {
  std::string refs, mults = "(34,", points;
  for (int i = 0; i < 34; ++i) {
    points += cat({"#", std::to_string(100 + i), "=CARTESIAN_POINT('',(", std::to_string(i), ".,0.,0.));"});
    refs += cat({i ? "," : "", "#", std::to_string(100 + i)});
  }
  const StepContext ctx = context_of(
      cat({points, "#20=B_SPLINE_CURVE_WITH_KNOTS('',33,(", refs, "),.U.,.F.,.F.,", mults, "34),(0.,1.),.U.);"}));
  const auto curve = read_basic_curve(ctx, 20);
  ASSERT_FALSE(curve);
  EXPECT_EQ(curve.error(), "#20 : B-spline de degré 33 non prise en charge (au plus 32)");
}

TEST(BasicCurve, LinesAndCircles) {
  const StepContext ctx = context_of(kGeometry + "#20=LINE('',#12,#5);#21=LINE('',#12,#6);#22=CIRCLE('',#4,2.);");
  const auto line = sampled(read(ctx, 20), 0.0, 1.0);
  ASSERT_EQ(line.size(), 2u);
  // Line #20 starts at (1,0,0) and its VECTOR has magnitude 50, so t = 1 lands at (51,0,0).
  expect_point(line[1], {51.0, 0.0, 0.0});
  // A VECTOR without a magnitude is read here with length 1, so the end is (2,0,0).
  expect_point(sampled(read(ctx, 21), 0.0, 1.0)[1], {2.0, 0.0, 0.0});

  const BasicCurve circle = read(ctx, 22);
  const auto full = sampled(circle, 0.0, 2.0 * std::numbers::pi);
  // Two segments per degree: 360 degrees give 720 segments, which is 721 points, and the closed
  // circle ends where it began.
  ASSERT_EQ(full.size(), 721u);
  expect_point(full.front(), full.back());
  // A quarter turn is 90 degrees, so 180 segments and 181 points.
  EXPECT_EQ(sampled(circle, 0.0, std::numbers::pi / 2.0).size(), 181u);
  // Even an arc of 0.3 degrees is given two segments, so three points.
  EXPECT_EQ(sampled(circle, 0.0, 0.3 * std::numbers::pi / 180.0).size(), 3u);
  expect_point(eval_curve(circle, std::numbers::pi / 2.0), {0.0, 2.0, 0.0});
  // The parameter is the angle of q about the placement, in [0, 2π): (0,-1,0) gives 3π/2, and the
  // centre itself gives 0.
  EXPECT_DOUBLE_EQ(trim_parameter(circle, {-5.0, 0.0, 0.0}), std::numbers::pi);
  EXPECT_DOUBLE_EQ(trim_parameter(circle, {0.0, 0.0, 0.0}), 0.0);
  EXPECT_DOUBLE_EQ(trim_parameter(circle, {0.0, -1.0, 0.0}), 1.5 * std::numbers::pi);

  // In degrees the count follows the computed product: 90 × k × 180/π × 2 is just above 180.
  const double k = 0.0174532925199433;
  const StepContext degrees = context_of(kGeometry + "#22=CIRCLE('',#4,2.);", 1.0, k);
  const BasicCurve degree_circle = read(degrees, 22);
  EXPECT_EQ(sampled(degree_circle, 0.0, 90.0).size(), 182u);
  EXPECT_EQ(sample_count(degree_circle, 0.0, 90.0), 182u);
  // The parameter stays in file units, so the angle π radians reads as π / k, close to 180.
  EXPECT_NEAR(trim_parameter(degree_circle, {-5.0, 0.0, 0.0}), std::numbers::pi / k, 1e-9);
}

TEST(BasicCurve, Polylines) {
  // Vertex j sits at t = j + 1, so t = 1.5 is the middle of the first segment and t = 3.5 is the
  // middle of the third.
  const StepContext ctx = context_of(kGeometry + "#20=POLYLINE('',(#11,#12,#13,#14,#15));");
  const BasicCurve poly = read(ctx, 20);
  const struct {
    double t0, t1;
    std::vector<Point3> want;
  } cases[] = {
      {1.0, 5.0, {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 0, 0}, {4, 0, 0}}},
      {1.5, 3.5, {{0.5, 0, 0}, {1, 0, 0}, {2, 1, 0}, {2.5, 0.5, 0}}},
      {3.5, 1.5, {{2.5, 0.5, 0}, {2, 1, 0}, {1, 0, 0}, {0.5, 0, 0}}},
      {2.0, 2.0, {{1, 0, 0}}},
      // Trims beyond the range are limited to it.
      {-1e300, 1e300, {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 0, 0}, {4, 0, 0}}},
  };
  for (const auto& c : cases) {
    const auto got = sampled(poly, c.t0, c.t1);
    ASSERT_EQ(got.size(), c.want.size()) << c.t0 << " " << c.t1;
    EXPECT_EQ(sample_count(poly, c.t0, c.t1), c.want.size());
    for (std::size_t i = 0; i < got.size(); ++i) expect_point(got[i], c.want[i]);
  }
  // Parameters outside [1, 5] are held at the first or last vertex.
  expect_point(eval_curve(poly, 0.0), {0, 0, 0});
  expect_point(eval_curve(poly, 8.0), {4, 0, 0});
  // The vertex (2,1,0) is the third one, at t = 3.
  EXPECT_NEAR(trim_parameter(poly, {2.0, 1.0, 0.0}), 3.0, 1e-9);
}

// Bernstein form of a cubic Bézier curve: an independent reference for de Boor.
Point3 bezier(const std::vector<Point3>& p, double t) {
  const double s = 1.0 - t;
  const double b[] = {s * s * s, 3 * s * s * t, 3 * s * t * t, t * t * t};
  Point3 q{};
  for (int i = 0; i < 4; ++i) q = vec3::add(q, vec3::scale(p[i], b[i]));
  return q;
}

// Its derivative, for the direction of the tangent.
Point3 bezier_derivative(const std::vector<Point3>& p, double t) {
  // The derivative is 3 Σ (P_{i+1} − P_i) times the quadratic Bernstein weights, scaled to unit
  // length to match curve_tangent.
  const double s = 1.0 - t;
  Point3 d{};
  const double b[] = {s * s, 2 * s * t, t * t};
  for (int i = 0; i < 3; ++i) d = vec3::add(d, vec3::scale(vec3::sub(p[i + 1], p[i]), 3 * b[i]));
  return vec3::scale(d, 1.0 / vec3::norm(d));
}

TEST(BasicCurve, BSplines) {
  const StepContext ctx = context_of(
      kGeometry +
      "#20=B_SPLINE_CURVE_WITH_KNOTS('',3,(#11,#12,#13,#14,#15),.U.,.F.,.F.,(4,1,4),(0.,1.,2.),.U.);"
      "#21=B_SPLINE_CURVE_WITH_KNOTS('',3,(#11,#12,#13,#14),.U.,.F.,.F.,(4,4),(0.,1.),.U.);"
      // A quarter circle of radius 2 as a rational quadratic, written as a complex instance.
      "#31=CARTESIAN_POINT('',(2.,0.,0.));#32=CARTESIAN_POINT('',(2.,2.,0.));#33=CARTESIAN_POINT('',(0.,2.,0.));"
      "#22=(BOUNDED_CURVE()B_SPLINE_CURVE(2,(#31,#32,#33),.UNSPECIFIED.,.F.,.F.)"
      "B_SPLINE_CURVE_WITH_KNOTS((3,3),(0.,1.),.PIECEWISE_BEZIER_KNOTS.)CURVE()GEOMETRIC_REPRESENTATION_ITEM()"
      "RATIONAL_B_SPLINE_CURVE((1.,0.7071067811865476,1.))REPRESENTATION_ITEM(''));"
      // A straight cubic, and one whose first two control points coincide.
      "#23=B_SPLINE_CURVE_WITH_KNOTS('',3,(#11,#12,#14,#15),.U.,.F.,.F.,(4,4),(0.,1.),.U.);"
      "#24=B_SPLINE_CURVE_WITH_KNOTS('',3,(#11,#11,#13,#15),.U.,.F.,.F.,(4,4),(0.,1.),.U.);");

  // Two spans that bend sharply: at least 64 segments each, as many more as
  // keep the chords' turn well under the smooth limit.
  const BasicCurve two_spans = read(ctx, 20);
  // #20 has knots (4,1,4), which is 9 = 5 + 3 + 1, and so two spans over [0,2].
  const auto pts = sampled(two_spans, 0.0, 2.0);
  // At least 64 segments in each of the two spans gives at least 129 points.
  EXPECT_GE(pts.size(), 129u);
  EXPECT_LT(largest_turn_deg(pts), 0.75);
  expect_point(pts.front(), {0, 0, 0});
  expect_point(pts.back(), {4, 0, 0});
  const auto backwards = sampled(two_spans, 2.0, 0.0);
  // Sampling from 2 to 0 must give exactly the same points in reverse order.
  EXPECT_EQ(backwards, std::vector<Point3>(pts.rbegin(), pts.rend()));
  // A curve that hardly turns keeps 64 segments a span.
  ASSERT_EQ(sampled(read(ctx, 23), 0.0, 1.0).size(), 65u);

  // Knots (4,4) over [0,1] make #21 a single Bézier span, so de Boor must agree with the Bernstein
  // form.
  const BasicCurve cubic = read(ctx, 21);
  const std::vector<Point3> control{{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 0, 0}};
  for (double t : {0.0, 0.1, 0.5, 0.77, 1.0}) {
    expect_point(eval_curve(cubic, t), bezier(control, t), 1e-14);
    // With no interior knot, the tangents before and after t agree.
    for (bool after : {false, true}) expect_point(curve_tangent(cubic, t, after), bezier_derivative(control, t), 1e-14);
  }
  // The B-spline parameter is limited to [0,1], so −3 and 7 give the end control points.
  expect_point(eval_curve(cubic, -3.0), control.front());
  expect_point(eval_curve(cubic, 7.0), control.back());
  // Where the derivative vanishes the tangent is unknown.
  EXPECT_EQ(curve_tangent(read(ctx, 24), 0.0, true), (Point3{0, 0, 0}));

  const BasicCurve arc = read(ctx, 22);
  // Weights 1, √2/2, 1 make #22 an exact quarter circle, so every sample lies at distance 2 from
  // the origin.
  for (const Point3& p : sampled(arc, 0.0, 1.0)) EXPECT_NEAR(vec3::norm(p), 2.0, 1e-12);
  expect_point(eval_curve(arc, 0.5), {std::sqrt(2.0), std::sqrt(2.0), 0.0});
  // Square to the radius, turning anticlockwise.
  for (double t : {0.0, 0.3, 0.5, 1.0}) {
    const Point3 p = eval_curve(arc, t);
    // At p the anticlockwise unit tangent is (−y, x)/r, with r = 2.
    expect_point(curve_tangent(arc, t, true), {-p[1] / 2.0, p[0] / 2.0, 0.0}, 1e-12);
  }
}

// The tangents that a sampling records: at its ends, along the sampling, and
// on either side of each knot between them.
TEST(BasicCurve, SampledTangents) {
  // A degree-1 curve with knots (2,1,1,2), 6 = 4 + 1 + 1, is three straight spans over [0,3]
  // through (0,0), (1,0), (2,1) and (3,0).
  const StepContext ctx = context_of(
      kGeometry + "#20=B_SPLINE_CURVE_WITH_KNOTS('',1,(#11,#12,#13,#14),.U.,.F.,.F.,(2,1,1,2),(0.,1.,2.,3.),.U.);"
                  "#21=CIRCLE('',#4,2.);");
  const BasicCurve zigzag = read(ctx, 20);
  const double h = 1.0 / std::sqrt(2.0);
  for (bool backwards : {false, true}) {
    std::vector<Point3> points;
    std::vector<VertexTangents> known;
    const double t0 = backwards ? 3.0 : 0.0, t1 = 3.0 - t0;
    sample_curve(zigzag, t0, t1, sample_spacing(zigzag, t0, t1, SIZE_MAX), points, known);
    // Three spans of 64 segments each, plus the first point.
    ASSERT_EQ(points.size(), 1u + 3 * 64);
    // Along x, up at 45 degrees, down at 45 degrees; or back the other way.
    const std::vector<VertexTangents> want =
        backwards ? std::vector<VertexTangents>{{0, {}, {-h, h, 0}}, {64, {-h, h, 0}, {-h, -h, 0}},
                                                {128, {-h, -h, 0}, {-1, 0, 0}}, {192, {-1, 0, 0}, {}}}
                  : std::vector<VertexTangents>{{0, {}, {1, 0, 0}}, {64, {1, 0, 0}, {h, h, 0}},
                                                {128, {h, h, 0}, {h, -h, 0}}, {192, {h, -h, 0}, {}}};
    ASSERT_EQ(known.size(), want.size()) << backwards;
    for (std::size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(known[i].index, want[i].index) << backwards << " " << i;
      expect_point(known[i].before, want[i].before);
      expect_point(known[i].after, want[i].after);
    }
    // Counting the known tangents, the largest turn is the 90 degrees from (h,h) to (h,−h) at the
    // second knot.
    EXPECT_NEAR(largest_turn_deg(points, known), 90.0, 1e-12);
  }
  // A circle walked backwards: its tangents point along the walk.
  const BasicCurve circle = read(ctx, 21);
  std::vector<Point3> points;
  std::vector<VertexTangents> known;
  // Sampling from π/2 down to 0 starts at (0,2,0), where the walk heads along +x, and ends at
  // (2,0,0), heading along −y.
  sample_curve(circle, std::numbers::pi / 2, 0.0, sample_spacing(circle, std::numbers::pi / 2, 0.0, SIZE_MAX), points,
               known);
  ASSERT_EQ(known.size(), 2u);
  // The second entry belongs to the last point appended.
  EXPECT_EQ(known[1].index, points.size() - 1);
  expect_point(known[0].after, {1, 0, 0});
  expect_point(known[1].before, {0, -1, 0});
}

}  // namespace
}  // namespace vibrel
