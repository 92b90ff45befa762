// Which imported curves have a corner: arcs written as rational B-splines,
// a circle of three spans, and corners at a polyline's vertex, at a double
// knot and between the segments of a composite curve, each built here from
// its closed-form geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "physics/step/centre_line_proposals.hpp"
#include "physics/step/curve_joining.hpp"
#include "physics/step/polyline.hpp"
#include "physics/step/step_text_test_support.hpp"
#include "physics/step/wire_curves.hpp"

namespace vibrel {
namespace {

using step_test::cat;

constexpr double kPi = std::numbers::pi;

std::string num(double x) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", x);
  std::string s(text);
  // STEP reals carry a decimal point.
  if (s.find_first_of(".eE") == std::string::npos) s += ".";
  return s;
}

std::string point(int n, const Point3& p) {
  return cat({"#", std::to_string(n), "=CARTESIAN_POINT('',(", num(p[0]), ",", num(p[1]), ",", num(p[2]), "));"});
}

// Instances `first`, `first` + 1, ... for the points; their references.
std::string points(int first, const std::vector<Point3>& ps, std::string& refs) {
  std::string text;
  for (std::size_t i = 0; i < ps.size(); ++i) {
    const int n = first + static_cast<int>(i);
    text += point(n, ps[i]);
    refs += cat({i ? ",#" : "#", std::to_string(n)});
  }
  return text;
}

std::string list(const std::vector<double>& xs) {
  std::string text;
  for (std::size_t i = 0; i < xs.size(); ++i) text += cat({i ? "," : "", num(xs[i])});
  return text;
}

// A B-spline as a complex instance n, its control points numbered from n + 1.
std::string bspline(int n, int degree, const std::vector<Point3>& control, const std::string& multiplicities,
                    const std::vector<double>& knots, const std::vector<double>& weights) {
  std::string refs;
  const std::string pts = points(n + 1, control, refs);
  return cat({pts, "#", std::to_string(n), "=(BOUNDED_CURVE()B_SPLINE_CURVE(", std::to_string(degree), ",(", refs,
              "),.UNSPECIFIED.,.F.,.F.)B_SPLINE_CURVE_WITH_KNOTS((", multiplicities, "),(", list(knots),
              "),.UNSPECIFIED.)CURVE()GEOMETRIC_REPRESENTATION_ITEM()",
              weights.empty() ? "" : cat({"RATIONAL_B_SPLINE_CURVE((", list(weights), "))"}),
              "REPRESENTATION_ITEM(''));"});
}

Point3 polar(const Point3& centre, double radius, double angle) {
  return {centre[0] + radius * std::cos(angle), centre[1] + radius * std::sin(angle), centre[2]};
}

// Two quadratic spans that each turn by 90 degrees, clockwise, meeting at
// (x, y) where the second leaves `corner_deg` further round than the first
// arrives: a double knot, where the tangent may jump.
std::string knot_corner(int n, double x, double y, double corner_deg) {
  const double leg = 10 * std::sqrt(2.0), a = corner_deg * kPi / 180;
  const Point3 joint{x, y, 0};
  const Point3 p3 = polar(joint, leg, -kPi / 4 - a);
  return bspline(n, 2, {{x - 20, y, 0}, {x - 10, y + 10, 0}, joint, p3, polar(p3, leg, -3 * kPi / 4 - a)}, "3,2,3",
                 {0, 1, 2}, {});
}

// A quarter circle of radius 20 about (x, y) from angle 0, then a 30 mm
// line leaving its end `corner_deg` further round than the arc's tangent,
// as segments of composite n (and, in `reversed`, the same path walked back).
std::string arc_then_line(int n, int reversed, double x, double y, double corner_deg) {
  const Point3 end = polar({x, y, 0}, 20, kPi / 2);
  const double a = kPi + corner_deg * kPi / 180;
  const auto at = [n](int k) { return std::to_string(n + k); };
  return cat({point(n + 1, {x, y, 0}), "#", at(2), "=DIRECTION('',(0.,0.,1.));#", at(3), "=DIRECTION('',(1.,0.,0.));#",
              at(4), "=AXIS2_PLACEMENT_3D('',#", at(1), ",#", at(2), ",#", at(3), ");#", at(5), "=CIRCLE('',#", at(4),
              ",20.);#", at(6), "=TRIMMED_CURVE('',#", at(5), ",(PARAMETER_VALUE(0.)),(PARAMETER_VALUE(", num(kPi / 2),
              ")),.T.,.PARAMETER.);", point(n + 7, end), "#", at(8), "=DIRECTION('',(", num(std::cos(a)), ",",
              num(std::sin(a)), ",0.));#", at(9), "=VECTOR('',#", at(8), ",30.);#", at(10), "=LINE('',#", at(7), ",#",
              at(9), ");#", at(11), "=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#", at(6), ");#", at(12),
              "=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#", at(10), ");#", std::to_string(n),
              "=COMPOSITE_CURVE('',(#", at(11), ",#", at(12), "),.F.);#", at(13),
              "=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.F.,#", at(10), ");#", at(14),
              "=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.F.,#", at(6), ");#", std::to_string(reversed),
              "=COMPOSITE_CURVE('',(#", at(13), ",#", at(14), "),.F.);"});
}

// Millimetres and radians.
const std::string kMillimetresRadians =
    "#1=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));#2=(NAMED_UNIT(*)PLANE_ANGLE_UNIT()SI_UNIT($,.RADIAN.));"
    "#3=(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNIT_ASSIGNED_CONTEXT((#1,#2))REPRESENTATION_CONTEXT('',''));";

const Point3 kCircleCentre{200, 0, 5};

// The end of the 120-degree arc about the origin, the direction in which a
// second arc leaves it, 1.9 degrees further round than the first arrives,
// and that arc's centre, 50 mm to its left.
const Point3 kArcEnd = polar({0, 0, 0}, 50, 2 * kPi / 3);
const double kLeaving = 2 * kPi / 3 + kPi / 2 + 1.9 * kPi / 180;
const Point3 kNextCentre = polar(kArcEnd, 50, kLeaving + kPi / 2);

std::string corners_file() {
  // A 120-degree arc of radius 50 about the origin, one rational quadratic
  // span (middle weight cos 60°), trimmed by its parameters as CAD programs write it.
  const std::string arc =
      bspline(102, 2, {{50, 0, 0}, {50, 50 * std::sqrt(3.0), 0}, polar({0, 0, 0}, 50, 2 * kPi / 3)}, "3,3",
              {0, 2 * kPi / 3}, {1, 0.5, 1}) +
      cat({"#101=TRIMMED_CURVE('',#102,(PARAMETER_VALUE(0.)),(PARAMETER_VALUE(", num(2 * kPi / 3),
           ")),.T.,.PARAMETER.);"});
  // A whole circle of radius 30 in three such spans.
  std::vector<Point3> ring;
  for (int i = 0; i <= 6; ++i) ring.push_back(polar(kCircleCentre, i % 2 ? 60 : 30, i * kPi / 3));
  const std::string circle = bspline(110, 2, ring, "3,2,2,3", {0, 1, 2, 3}, {1, 0.5, 1, 0.5, 1, 0.5, 1});
  std::string refs;
  std::string polyline = points(121, {{0, 100, 0}, {10, 100, 0}, {20, 100 + 10 * std::tan(3 * kPi / 180), 0}}, refs);
  polyline += cat({"#120=POLYLINE('',(", refs, "));"});
  // The arc, then the next arc of 60 degrees, anticlockwise too, written
  // backwards and taken against its sense.
  const std::string next_arc =
      bspline(190, 2,
              {polar(kNextCentre, 50, kLeaving - kPi / 6), polar(kArcEnd, 50 * std::tan(kPi / 6), kLeaving), kArcEnd},
              "3,3", {0, 1}, {1, std::cos(kPi / 6), 1}) +
      "#181=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.T.,#102);#182=COMPOSITE_CURVE_SEGMENT(.CONTINUOUS.,.F.,#190);"
      "#180=COMPOSITE_CURVE('',(#181,#182),.F.);";
  return step_test::file_with(cat({kMillimetresRadians, arc, circle, polyline, knot_corner(130, 20, 200, 1.9),
                                   knot_corner(140, 20, 300, 3.0), arc_then_line(150, 170, 0, 400, 1.9), next_arc,
                                   "#99=GEOMETRIC_CURVE_SET('',(#101,#110,#120,#130,#140,#150,#170,#180));"}));
}

const ImportedCurve& curve_of(const std::vector<ImportedCurve>& curves, std::uint64_t id) {
  for (const ImportedCurve& c : curves) {
    if (c.id == id) return c;
  }
  ADD_FAILURE() << "no curve #" << id;
  return curves.front();
}

// The largest distance of the points from `centre` away from `radius`.
double radius_error(const std::vector<Point3>& points, const Point3& centre, double radius) {
  double worst = 0.0;
  for (const Point3& p : points) worst = std::max(worst, std::fabs(vec3::distance(p, centre) - radius));
  return worst;
}

TEST(CurveCorners, ArcsAsRationalSplinesAreSmoothAndTrue) {
  const auto curves = import_wire_curves(corners_file());
  ASSERT_TRUE(curves) << curves.error();

  const ImportedCurve& arc = curve_of(*curves, 101);
  EXPECT_LT(radius_error(arc.points, {0, 0, 0}, 50), 1e-9);
  EXPECT_NEAR(vec3::distance(arc.points.front(), {50, 0, 0}), 0.0, 1e-9);
  EXPECT_NEAR(vec3::distance(arc.points.back(), polar({0, 0, 0}, 50, 2 * kPi / 3)), 0.0, 1e-9);
  const ImportedCurve& circle = curve_of(*curves, 110);
  EXPECT_LT(radius_error(circle.points, kCircleCentre, 30), 1e-9);
  EXPECT_NEAR(vec3::distance(circle.points.front(), circle.points.back()), 0.0, 1e-9);

  const struct {
    const ImportedCurve& curve;
    double length;  // mm, of the true curve
  } arcs[] = {{arc, 50 * 2 * kPi / 3}, {circle, 2 * kPi * 30}};
  for (const auto& [curve, length] : arcs) {
    // Inside each span the chords turn by well under the smooth limit, so
    // a polygon of them falls short of the arc by a few parts per million.
    EXPECT_LT(largest_turn_deg(curve.points), 1.0) << curve.id;
    EXPECT_TRUE(curve_is_smooth(curve)) << curve.id;
    EXPECT_LE(polyline_length(curve.points), length) << curve.id;
    EXPECT_NEAR(polyline_length(curve.points), length, 1e-5 * length) << curve.id;
    const auto joined = join_curves(*curves, {curve.id});
    ASSERT_TRUE(joined) << curve.id << ": " << joined.error();
    EXPECT_NEAR(polyline_length(*joined), length, 1e-5 * length) << curve.id;
  }
}

TEST(CurveCorners, ACornerIsTheAngleBetweenTheTangentsOnEitherSide) {
  const auto curves = import_wire_curves(corners_file());
  ASSERT_TRUE(curves) << curves.error();
  const struct {
    std::uint64_t id;
    double turn_deg;
    const char* refusal;  // of join_curves, or none
  } cases[] = {
      {120, 3.0, "la courbe #120 a un angle vif de 3.0° : elle ne peut pas être une ligne moyenne"},
      // Spans that each turn by 90 degrees, meeting at a double knot.
      {130, 1.9, nullptr},
      {140, 3.0, "la courbe #140 a un angle vif de 3.0° : elle ne peut pas être une ligne moyenne"},
      // An arc and a line in a composite curve, walked both ways.
      {150, 1.9, nullptr},
      {170, 1.9, nullptr},
      // Two arcs as rational splines, the second taken against its own sense.
      {180, 1.9, nullptr},
  };
  for (const auto& c : cases) {
    const ImportedCurve& curve = curve_of(*curves, c.id);
    EXPECT_NEAR(largest_turn_deg(curve), c.turn_deg, 1e-9) << c.id;
    const auto joined = join_curves(*curves, {c.id});
    EXPECT_EQ(joined ? "" : joined.error(), c.refusal ? c.refusal : "") << c.id;
  }
  // Both arcs are true: each point lies on one of the two circles.
  for (const Point3& p : curve_of(*curves, 180).points) {
    EXPECT_LT(std::min(radius_error({p}, {0, 0, 0}, 50), radius_error({p}, kNextCentre, 50)), 1e-9);
  }
  std::vector<std::uint64_t> smooth;
  for (const ImportedCurve* c : smooth_curves(*curves)) smooth.push_back(c->id);
  EXPECT_EQ(smooth, (std::vector<std::uint64_t>{101, 110, 130, 150, 170, 180}));
}

}  // namespace
}  // namespace vibrel
