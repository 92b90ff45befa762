#pragma once
// The four curve kinds that wire curves and solid edges are built from, read
// in millimetres with their ISO 10303-42 parameters, so that trimming
// values written in the file apply unchanged.
#include <cstddef>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "physics/step/entity_access.hpp"
#include "physics/step/polyline.hpp"

namespace vibrel {

// Higher degrees are refused: evaluation costs grow with the square of the
// degree, and CAD systems write degrees well below this.
inline constexpr std::size_t kStepMaxDegree = 32;

struct StepLine {  // P + t V over [0, 1]
  Point3 start{};
  Point3 vector{};
};

struct StepCircle {  // O + r (cos(k t) X + sin(k t) Y) over [0, 2π/k]
  StepPlacement placement;
  double radius = 0.0;
  double angle_factor = 1.0;  // k, radians per file angle unit
};

struct StepPolyline {  // vertex j at t = j + 1, over [1, n]
  std::vector<Point3> vertices;
};

struct StepBSpline {  // rational by de Boor over [U_p, U_nc]
  std::size_t degree = 0;
  std::vector<double> weights;  // one per control point, or empty: all 1
  std::vector<Point3> control_points;
  std::vector<double> knots;    // each value repeated by its multiplicity
};

using BasicCurve = std::variant<StepLine, StepCircle, StepPolyline, StepBSpline>;

struct ParameterRange {
  double lo = 0.0;
  double hi = 0.0;
};

// The type name of a simple instance; for a complex instance its B-spline
// part (B_SPLINE_CURVE_WITH_KNOTS before B_SPLINE_CURVE); absent otherwise.
std::optional<std::string_view> curve_kind(const StepData& data, std::uint64_t n);

// LINE, CIRCLE, POLYLINE or B-spline instance n, in millimetres.
Result<BasicCurve> read_basic_curve(const StepContext& context, std::uint64_t n);

// The full parameter range of a curve.
ParameterRange curve_range(const BasicCurve& curve);

// The point at parameter t; B-spline and polyline parameters are limited to
// their range, line and circle ones are not.
Point3 eval_curve(const BasicCurve& curve, double t);

// The parameter of the curve point nearest to q (for a circle, of the
// angular position of q).
double trim_parameter(const BasicCurve& curve, const Point3& q);

// The unit tangent at parameter t, towards increasing t, of the curve just
// after t (`after`) or just before it; the two differ only at a polyline's
// vertex and at a B-spline's knot. Zero where the curve has no direction: an
// edge of no length, a B-spline whose derivative vanishes.
Point3 curve_tangent(const BasicCurve& curve, double t, bool after);

// How sample_curve spaces a curve's points from t0 to t1.
struct SampleSpacing {
  std::size_t count = 0;  // the points it appends (saturating)
  // For a B-spline, the segments of each interval between break values, in
  // increasing order of the parameter; empty for the other kinds.
  std::vector<std::size_t> segments;
};

// The spacing of the points from t0 to t1, found without sampling, so that
// callers can refuse a huge sampling first and size its polyline once: two
// points for a line, two segments per degree of arc, the polyline's
// vertices in between; for a B-spline, in each interval between break
// values, 64 segments or as many more as keep the turn between successive
// chords near a quarter of the smooth limit, at most 4096. When even
// 64 segments an interval make more than `max_points`, the B-spline's
// intervals are not probed and `count` alone says so.
SampleSpacing sample_spacing(const BasicCurve& curve, double t0, double t1, std::size_t max_points);

// Appends to `out` the polyline from the point at t0 to the point at t1, as
// `spacing` (of the same curve and parameters) lays it out, and to `known`
// the tangents of a circle or B-spline at the sampling's ends and at each
// knot between them (lines and polylines need none: their chords are their
// tangents). Polyline parameters are limited to the polyline's range. The
// caller reserves the room.
void sample_curve(const BasicCurve& curve, double t0, double t1, const SampleSpacing& spacing,
                  std::vector<Point3>& out, std::vector<VertexTangents>& known);

}  // namespace vibrel
