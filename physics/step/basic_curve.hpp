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

// The number of points sample_curve appends from t0 to t1, computed
// without sampling and saturating, so that callers can refuse a huge
// sampling first and size its polyline once.
std::size_t sample_count(const BasicCurve& curve, double t0, double t1);

// Appends to `out` the polyline from the point at t0 to the point at t1,
// sample_count(curve, t0, t1) points: two for a line, two segments per
// degree of arc, the polyline's vertices in between, 64 segments per
// B-spline knot span. Polyline parameters are limited to the polyline's
// range. The caller reserves the room.
void sample_curve(const BasicCurve& curve, double t0, double t1, std::vector<Point3>& out);

}  // namespace vibrel
