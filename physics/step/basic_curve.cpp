#include "physics/step/basic_curve.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <string>

#include "base/angle.hpp"
#include "base/count.hpp"
#include "physics/step/instance_error.hpp"

namespace vibrel {
namespace {

// A B-spline is sampled with at least this many segments in each interval
// between break values, and more where its chords would turn by more than
// the aim: the chord turn inside a smooth span must stay well under the
// smooth limit, so that only a real corner reaches it. A span that still
// turns sharply at the most segments has a cusp, or a bend so tight that
// it counts as one.
constexpr std::size_t kSegmentsPerSpan = 64;
constexpr std::size_t kMaxSegmentsPerSpan = 4096;
// The chords of an interval's probe: a quarter of the fewest segments, so
// that probing costs a quarter of the sampling it decides.
constexpr std::size_t kProbeSegments = 16;
constexpr double kSampleTurnAimDeg = kSmoothTurnDeg / 4.0;  // as a circle's two segments per degree

// The elements of list parameter i; none when it is absent or not a list.
StepList list_at(StepList list, std::size_t i) {
  const StepValue* v = param(list, i);
  return v && v->is(StepValue::Kind::List) ? v->items() : StepList();
}

Result<BasicCurve> read_line(const StepContext& ctx, std::uint64_t n, const StepList& p) {
  if (!is_ref(param(p, 1))) return instance_error(n, "point absent");
  auto start = read_point(ctx, p[1].ref());
  if (!start) return start.take_error();
  if (!is_ref(param(p, 2))) return instance_error(n, "vecteur absent");
  const std::uint64_t v = p[2].ref();
  const StepList* vector = find_part(ctx.data, v, "VECTOR");
  if (!vector) return instance_error(v, "VECTOR attendu");
  if (!is_ref(param(*vector, 1))) return instance_error(v, "direction absente");
  auto direction = read_direction(ctx, (*vector)[1].ref());
  if (!direction) return direction.take_error();
  const StepValue* magnitude_value = param(*vector, 2);
  const double magnitude = magnitude_value ? numeric_value(*magnitude_value).value_or(1.0) : 1.0;
  return BasicCurve{StepLine{*start, vec3::scale(*direction, magnitude * ctx.length_factor)}};
}

Result<BasicCurve> read_circle(const StepContext& ctx, std::uint64_t n, const StepList& p) {
  if (!is_ref(param(p, 1))) return instance_error(n, "repère absent");
  auto placement = read_placement(ctx, p[1].ref());
  if (!placement) return placement.take_error();
  const StepValue* radius_value = param(p, 2);
  const auto radius = radius_value ? numeric_value(*radius_value) : std::nullopt;
  if (!radius) return instance_error(n, "rayon absent");
  const double r = *radius * ctx.length_factor;
  // A circle of no or negative radius, or of an infinite one, is no curve.
  if (!(r > 0.0) || !std::isfinite(r)) return instance_error(n, "rayon invalide");
  return BasicCurve{StepCircle{*placement, r, ctx.angle_factor}};
}

Result<BasicCurve> read_polyline(const StepContext& ctx, std::uint64_t n, const StepList& p) {
  auto points = read_points(ctx, list_at(p, 1));
  if (!points) return points.take_error();
  std::vector<Point3> vertices = std::move(*points);
  if (vertices.size() < 2) return instance_error(n, "polyligne de moins de deux points");
  return BasicCurve{StepPolyline{std::move(vertices)}};
}

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

Result<BasicCurve> read_bspline(const StepContext& ctx, std::uint64_t n) {
  const StepList* curve_part = find_part(ctx.data, n, "B_SPLINE_CURVE");
  const StepList* knots_part = find_part(ctx.data, n, "B_SPLINE_CURVE_WITH_KNOTS");
  // Either a complex instance whose B_SPLINE_CURVE part holds the shape, or
  // one B_SPLINE_CURVE_WITH_KNOTS holding name, shape and knots in a row.
  StepList shape, knot_list;
  if (curve_part) {
    if (!knots_part) return instance_error(n, "nœuds absents");
    shape = *curve_part;
    knot_list = *knots_part;
  } else {
    const StepList all = *knots_part;
    shape = all.subspan(std::min<std::size_t>(1, all.size()));
    knot_list = all.subspan(std::min<std::size_t>(6, all.size()));
  }

  const StepValue* degree_value = param(shape, 0);
  const auto degree_number = degree_value ? numeric_value(*degree_value) : std::nullopt;
  if (!degree_number) return instance_error(n, "degré absent");
  const std::uint64_t p = saturating_count(*degree_number, UINT64_MAX);

  StepBSpline spline;
  auto points = read_points(ctx, list_at(shape, 1));
  if (!points) return points.take_error();
  spline.control_points = std::move(*points);
  const std::vector<std::uint64_t> multiplicities = read_counts(list_at(knot_list, 0));
  const std::vector<double> values = read_numbers(list_at(knot_list, 1));
  const std::size_t pairs = std::min(multiplicities.size(), values.size());

  // Every count is checked before the knot vector is expanded: the
  // multiplicities of a hostile file could ask for any number of knots.
  std::uint64_t m = 0;
  for (std::size_t i = 0; i < pairs; ++i) m = saturating_add(m, multiplicities[i]);
  const std::uint64_t nc = spline.control_points.size();
  const std::uint64_t expected = saturating_add(saturating_add(nc, p), 1);
  bool coherent = p > 0 && m == expected && expected != UINT64_MAX && nc > p;
  for (std::size_t i = 0; coherent && i < pairs; ++i) {
    if (!std::isfinite(values[i]) || (i > 0 && values[i] < values[i - 1])) coherent = false;
  }
  if (!coherent) {
    return instance_error(n, std::string("B-spline incohérente (degré ")
                                 .append(std::to_string(p))
                                 .append(", ")
                                 .append(std::to_string(nc))
                                 .append(" points, ")
                                 .append(std::to_string(m))
                                 .append(" nœuds)"));
  }
  if (p > kStepMaxDegree) {
    return instance_error(n, std::string("B-spline de degré ")
                                 .append(std::to_string(p))
                                 .append(" non prise en charge (au plus ")
                                 .append(std::to_string(kStepMaxDegree))
                                 .append(")"));
  }
  spline.degree = p;
  spline.knots.reserve(m);
  for (std::size_t i = 0; i < pairs; ++i) spline.knots.insert(spline.knots.end(), multiplicities[i], values[i]);

  if (const StepList* rational = find_part(ctx.data, n, "RATIONAL_B_SPLINE_CURVE")) {
    spline.weights = read_numbers(list_at(*rational, 0));
    if (spline.weights.size() != nc) return instance_error(n, "poids de la B-spline rationnelle incohérents");
  }
  return BasicCurve{std::move(spline)};
}

// A parameter limited to [lo, hi]; NaN goes to lo.
double limit(double t, double lo, double hi) { return t > lo ? std::min(t, hi) : lo; }

std::size_t bspline_span(const StepBSpline& s, double t) {
  const std::vector<double>& u = s.knots;
  const auto first_above = std::upper_bound(u.begin() + static_cast<std::ptrdiff_t>(s.degree) + 1,
                                            u.begin() + static_cast<std::ptrdiff_t>(s.control_points.size()), t);
  return static_cast<std::size_t>(first_above - u.begin()) - 1;
}

// The span of t, already limited to the curve's range: the largest k in
// [p, nc - 1] with u[k] <= t. `guess` is the span of the previous sample:
// sampling in order stays in it or moves to the next; anything else (a knot
// of high multiplicity) is found by binary search.
std::size_t bspline_span(const StepBSpline& s, double t, std::size_t guess) {
  const std::size_t p = s.degree, nc = s.control_points.size();
  const std::vector<double>& u = s.knots;
  const auto holds = [&](std::size_t k) { return u[k] <= t && (k + 1 == nc || u[k + 1] > t); };
  const std::size_t k = std::clamp(guess, p, nc - 1);
  if (holds(k)) return k;
  if (k + 1 < nc && holds(k + 1)) return k + 1;
  return bspline_span(s, t);
}

// De Boor's algorithm in span k on C components: the coordinates alone for
// a polynomial curve, the weighted coordinates and the weight for a rational
// one. P is the degree when fixed at compile time, so that the loops of the
// common degrees unroll; 0 reads it from the curve. The work array is held
// component by component: copying points into it whole and reading single
// coordinates back defeats the processor's store forwarding. Unrolled for a
// fixed degree, the work array lives in registers.
template <std::size_t C, std::size_t P>
Point3 de_boor(const StepBSpline& s, std::size_t k, double t) {
  const std::size_t p = P ? P : s.degree;
  const double* u = s.knots.data();
  double d[C][(P ? P : kStepMaxDegree) + 1];
#pragma GCC unroll 8
  for (std::size_t j = 0; j <= p; ++j) {
    const std::size_t i = k - p + j;
    const Point3& c = s.control_points[i];
    if constexpr (C == 4) {
      const double w = s.weights[i];
      d[0][j] = w * c[0];
      d[1][j] = w * c[1];
      d[2][j] = w * c[2];
      d[3][j] = w;
    } else {
      d[0][j] = c[0];
      d[1][j] = c[1];
      d[2][j] = c[2];
    }
  }
#pragma GCC unroll 8
  for (std::size_t r = 1; r <= p; ++r) {
#pragma GCC unroll 8
    for (std::size_t j = p; j >= r; --j) {
      const std::size_t i = k - p + j;
      const double denominator = u[i + p + 1 - r] - u[i];
      const double alpha = denominator > 0.0 ? (t - u[i]) / denominator : 0.0;
      for (std::size_t c = 0; c < C; ++c) d[c][j] = (1.0 - alpha) * d[c][j - 1] + alpha * d[c][j];
    }
  }
  if constexpr (C == 4) {
    return {d[0][p] / d[3][p], d[1][p] / d[3][p], d[2][p] / d[3][p]};
  } else {
    return {d[0][p], d[1][p], d[2][p]};
  }
}

double bspline_limit(const StepBSpline& s, double t) {
  return limit(t, s.knots[s.degree], s.knots[s.control_points.size()]);
}

template <std::size_t C>
Point3 de_boor_of_degree(const StepBSpline& s, std::size_t k, double t) {
  switch (s.degree) {
    case 1: return de_boor<C, 1>(s, k, t);
    case 2: return de_boor<C, 2>(s, k, t);
    case 3: return de_boor<C, 3>(s, k, t);
    case 5: return de_boor<C, 5>(s, k, t);
    default: return de_boor<C, 0>(s, k, t);
  }
}

Point3 eval_in_span(const StepBSpline& s, std::size_t k, double t) {
  return s.weights.empty() ? de_boor_of_degree<3>(s, k, t) : de_boor_of_degree<4>(s, k, t);
}

Point3 eval_bspline(const StepBSpline& s, double t) {
  t = bspline_limit(s, t);
  return eval_in_span(s, bspline_span(s, t), t);
}

// The span that ends at t: the largest k in [p, nc - 1] with u[k] < t, or p.
std::size_t bspline_span_before(const StepBSpline& s, double t) {
  const std::vector<double>& u = s.knots;
  const auto first_at_or_above = std::lower_bound(u.begin() + static_cast<std::ptrdiff_t>(s.degree) + 1,
                                                  u.begin() + static_cast<std::ptrdiff_t>(s.control_points.size()), t);
  return static_cast<std::size_t>(first_at_or_above - u.begin()) - 1;
}

Point3 unit_or_zero(const Point3& v, double shortest) {
  const double length = vec3::norm(v);
  return length > shortest ? vec3::scale(v, 1.0 / length) : Point3{};
}

// The tangent in span k at t: from the first to the second point of de
// Boor's next-to-last level, each divided by its weight. The last level
// blends the weighted points A0, A1 and weights w0, w1 linearly, with a
// factor that grows with t, so the derivative of A / w is a positive
// multiple of w0 A1 - w1 A0 = w0 w1 (P1 - P0): with positive weights, the
// direction of P1 - P0. Points closer than 1e-9 mm give no direction, as
// at a polyline's end.
Point3 bspline_tangent(const StepBSpline& s, std::size_t k, double t) {
  const std::size_t p = s.degree;
  const bool rational = !s.weights.empty();
  const double* u = s.knots.data();
  std::array<std::array<double, 4>, kStepMaxDegree + 1> d;
  for (std::size_t j = 0; j <= p; ++j) {
    const std::size_t i = k - p + j;
    const Point3& c = s.control_points[i];
    const double w = rational ? s.weights[i] : 1.0;
    d[j] = {w * c[0], w * c[1], w * c[2], w};
  }
  for (std::size_t r = 1; r < p; ++r) {
    for (std::size_t j = p; j >= r; --j) {
      const std::size_t i = k - p + j;
      const double denominator = u[i + p + 1 - r] - u[i];
      const double alpha = denominator > 0.0 ? (t - u[i]) / denominator : 0.0;
      for (std::size_t c = 0; c < 4; ++c) d[j][c] = (1.0 - alpha) * d[j - 1][c] + alpha * d[j][c];
    }
  }
  const auto projected = [&](const std::array<double, 4>& h) {
    return Point3{h[0] / h[3], h[1] / h[3], h[2] / h[3]};
  };
  return unit_or_zero(vec3::sub(projected(d[p]), projected(d[p - 1])), 1e-9);
}

// Calls visit(t) for each parameter at which sample_curve evaluates a
// polyline from lo to hi (lo <= hi, both within its range): lo, each vertex
// strictly between, then hi unless it is lo.
template <class Visit>
void for_polyline_parameters(double lo, double hi, Visit visit) {
  double last = lo;
  visit(lo);
  for (double w = std::floor(lo) + 1.0; w <= std::ceil(hi) - 1.0; w += 1.0) {
    if (w != last) visit(last = w);
  }
  if (hi != last) visit(hi);
}

// The range [lo, hi] of a polyline sampling from t0 to t1.
ParameterRange polyline_limits(const StepPolyline& poly, double t0, double t1) {
  const double n = static_cast<double>(poly.vertices.size());
  return {limit(std::min(t0, t1), 1.0, n), limit(std::max(t0, t1), 1.0, n)};
}

// Calls visit(b) for each break value of a B-spline sampling from lo to hi:
// the distinct knots strictly between lo and hi, then hi. Repeated knots are
// stepped over by binary search, so the work follows the breaks.
template <class Visit>
void for_bspline_breaks(const StepBSpline& s, double lo, double hi, Visit visit) {
  const auto end = s.knots.end();
  for (auto u = std::upper_bound(s.knots.begin(), end, lo); u != end && *u < hi; u = std::upper_bound(u, end, *u)) {
    visit(*u);
  }
  visit(hi);
}

// Calls visit(point) for the points at a + j (b - a) / n, j = 1 ... n, of
// one interval between break values; `k` follows their span.
template <class Visit>
void for_interval_points(const StepBSpline& s, double a, double b, std::size_t n, std::size_t& k, Visit visit) {
  for (std::size_t j = 1; j <= n; ++j) {
    const double t = bspline_limit(s, a + static_cast<double>(j) * (b - a) / static_cast<double>(n));
    k = bspline_span(s, t, k);
    visit(eval_in_span(s, k, t));
  }
}

// The segments of the interval [a, b]: 64, or, where 64 chords would turn
// by more than the aim somewhere, as many more as bring the turn near the
// aim, up to the most segments. The turn of a probe's chords, which are
// longer, tells: on a smooth curve it shrinks in proportion to their length.
std::size_t interval_segments(const StepBSpline& s, double a, double b) {
  std::size_t k = bspline_span(s, bspline_limit(s, a));
  Point3 previous = eval_in_span(s, k, bspline_limit(s, a));
  Point3 arriving{};
  bool have_direction = false;
  double least_cosine = 1.0;  // of the largest turn
  for_interval_points(s, a, b, kProbeSegments, k, [&](const Point3& p) {
    const Point3 d = vec3::sub(p, previous);
    const double length = vec3::norm(d);
    previous = p;
    if (!(length > 1e-12)) return;
    const Point3 leaving = vec3::scale(d, 1.0 / length);
    if (have_direction) least_cosine = std::min(least_cosine, vec3::dot(arriving, leaving));
    arriving = leaving;
    have_direction = true;
  });
  const double largest = std::acos(std::clamp(least_cosine, -1.0, 1.0)) * kDegPerRad;
  const double wanted = std::ceil(static_cast<double>(kProbeSegments) * largest / kSampleTurnAimDeg);
  if (!(wanted > static_cast<double>(kSegmentsPerSpan))) return kSegmentsPerSpan;
  return std::min(kMaxSegmentsPerSpan, static_cast<std::size_t>(wanted));
}

std::size_t circle_segments(const StepCircle& c, double t0, double t1) {
  const double n = std::ceil(std::fabs((t1 - t0) * c.angle_factor) * kDegPerRad * 2.0);
  return std::max<std::size_t>(2, saturating_count(n, std::numeric_limits<std::size_t>::max() / 2));
}

}  // namespace

std::optional<std::string_view> curve_kind(const StepData& data, std::uint64_t n) {
  const StepEntity* entity = data.find(n);
  if (!entity) return std::nullopt;
  if (entity->size() == 1) return entity->front().name;
  for (std::string_view name : {"B_SPLINE_CURVE_WITH_KNOTS", "B_SPLINE_CURVE"}) {
    for (const StepPart& part : *entity) {
      if (part.name == name) return name;
    }
  }
  return std::nullopt;
}

Result<BasicCurve> read_basic_curve(const StepContext& context, std::uint64_t n) {
  const auto kind = curve_kind(context.data, n);
  if (kind == "LINE") return read_line(context, n, *find_part(context.data, n, "LINE"));
  if (kind == "CIRCLE") return read_circle(context, n, *find_part(context.data, n, "CIRCLE"));
  if (kind == "POLYLINE") return read_polyline(context, n, *find_part(context.data, n, "POLYLINE"));
  if (kind == "B_SPLINE_CURVE_WITH_KNOTS" || kind == "B_SPLINE_CURVE") return read_bspline(context, n);
  return instance_error(n, std::string("courbe ").append(kind.value_or("inconnue")).append(" non prise en charge"));
}

ParameterRange curve_range(const BasicCurve& curve) {
  return std::visit(
      [](const auto& c) -> ParameterRange {
        using T = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<T, StepLine>) return {0.0, 1.0};
        if constexpr (std::is_same_v<T, StepCircle>) return {0.0, kTwoPi / c.angle_factor};
        if constexpr (std::is_same_v<T, StepPolyline>) return {1.0, static_cast<double>(c.vertices.size())};
        if constexpr (std::is_same_v<T, StepBSpline>) {
          return {c.knots[c.degree], c.knots[c.control_points.size()]};
        }
      },
      curve);
}

Point3 eval_curve(const BasicCurve& curve, double t) {
  return std::visit(
      [t](const auto& c) -> Point3 {
        using T = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<T, StepLine>) return vec3::add(c.start, vec3::scale(c.vector, t));
        if constexpr (std::is_same_v<T, StepCircle>) {
          const double a = c.angle_factor * t;
          const Point3 radial = vec3::add(vec3::scale(c.placement.x, std::cos(a)),
                                          vec3::scale(c.placement.y, std::sin(a)));
          return vec3::add(c.placement.origin, vec3::scale(radial, c.radius));
        }
        if constexpr (std::is_same_v<T, StepPolyline>) {
          const std::size_t n = c.vertices.size();
          const double s = limit(t - 1.0, 0.0, static_cast<double>(n - 1));
          const std::size_t i = std::min(static_cast<std::size_t>(s), n - 2);
          const double f = std::clamp(s - static_cast<double>(i), 0.0, 1.0);
          return vec3::add(vec3::scale(c.vertices[i], 1.0 - f), vec3::scale(c.vertices[i + 1], f));
        }
        if constexpr (std::is_same_v<T, StepBSpline>) return eval_bspline(c, t);
      },
      curve);
}

double trim_parameter(const BasicCurve& curve, const Point3& q) {
  if (const auto* line = std::get_if<StepLine>(&curve)) {
    return vec3::dot(vec3::sub(q, line->start), line->vector) / vec3::dot(line->vector, line->vector);
  }
  if (const auto* circle = std::get_if<StepCircle>(&curve)) {
    const Point3 d = vec3::sub(q, circle->placement.origin);
    double a = std::fmod(std::atan2(vec3::dot(d, circle->placement.y), vec3::dot(d, circle->placement.x)), kTwoPi);
    if (a < 0.0) a += kTwoPi;
    return a / circle->angle_factor;
  }
  // Polylines and B-splines: a coarse scan, then a golden-section search
  // around the best sample.
  const ParameterRange range = curve_range(curve);
  const double step = (range.hi - range.lo) / 2000.0;
  const auto distance_at = [&](double t) { return vec3::distance(eval_curve(curve, t), q); };
  double best_t = range.lo, best_d = distance_at(range.lo);
  for (int i = 1; i <= 2000; ++i) {
    const double t = range.lo + i * (range.hi - range.lo) / 2000.0;
    const double d = distance_at(t);
    if (d < best_d) best_t = t, best_d = d;
  }
  double a = std::max(best_t - step, range.lo), b = std::min(best_t + step, range.hi);
  for (int i = 0; i < 60; ++i) {
    const double c = a + 0.382 * (b - a), d = a + 0.618 * (b - a);
    if (distance_at(c) < distance_at(d)) {
      b = d;
    } else {
      a = c;
    }
  }
  return (a + b) / 2.0;
}

Point3 curve_tangent(const BasicCurve& curve, double t, bool after) {
  return std::visit(
      [t, after](const auto& c) -> Point3 {
        using T = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<T, StepLine>) return unit_or_zero(c.vector, 0.0);
        if constexpr (std::is_same_v<T, StepCircle>) {
          const double a = c.angle_factor * t;
          const Point3 along = vec3::add(vec3::scale(c.placement.x, -std::sin(a)), vec3::scale(c.placement.y, std::cos(a)));
          return unit_or_zero(vec3::scale(along, c.angle_factor), 0.0);
        }
        if constexpr (std::is_same_v<T, StepPolyline>) {
          const double last = static_cast<double>(c.vertices.size() - 2);
          const double s = limit(t - 1.0, 0.0, last + 1.0);
          const auto i = static_cast<std::size_t>(std::clamp(after ? std::floor(s) : std::ceil(s) - 1.0, 0.0, last));
          return unit_or_zero(vec3::sub(c.vertices[i + 1], c.vertices[i]), 1e-12);
        }
        if constexpr (std::is_same_v<T, StepBSpline>) {
          const double u = bspline_limit(c, t);
          return bspline_tangent(c, after ? bspline_span(c, u) : bspline_span_before(c, u), u);
        }
      },
      curve);
}

SampleSpacing sample_spacing(const BasicCurve& curve, double t0, double t1, std::size_t max_points) {
  if (std::holds_alternative<StepLine>(curve)) return {2, {}};
  if (const auto* circle = std::get_if<StepCircle>(&curve)) return {circle_segments(*circle, t0, t1) + 1, {}};
  std::size_t count = 0;
  const auto tally = [&count](double) { ++count; };
  if (const auto* poly = std::get_if<StepPolyline>(&curve)) {
    const ParameterRange range = polyline_limits(*poly, t0, t1);
    for_polyline_parameters(range.lo, range.hi, tally);
    return {count, {}};
  }
  const auto& spline = std::get<StepBSpline>(curve);
  const double lo = std::min(t0, t1), hi = std::max(t0, t1);
  for_bspline_breaks(spline, lo, hi, tally);
  // The intervals are probed only when their sparsest sampling is allowed.
  const std::size_t fewest = count > (SIZE_MAX - 1) / kSegmentsPerSpan ? SIZE_MAX : 1 + kSegmentsPerSpan * count;
  if (fewest > max_points) return {fewest, {}};
  SampleSpacing spacing{1, {}};
  spacing.segments.reserve(count);
  double a = lo;
  for_bspline_breaks(spline, lo, hi, [&](double b) {
    spacing.segments.push_back(interval_segments(spline, a, b));
    spacing.count += spacing.segments.back();
    a = b;
  });
  return spacing;
}

void sample_curve(const BasicCurve& curve, double t0, double t1, const SampleSpacing& spacing,
                  std::vector<Point3>& out, std::vector<VertexTangents>& known) {
  const std::size_t first = out.size();
  if (std::holds_alternative<StepLine>(curve)) {
    out.push_back(eval_curve(curve, t0));
    out.push_back(eval_curve(curve, t1));
  } else if (const auto* circle = std::get_if<StepCircle>(&curve)) {
    const std::size_t n = circle_segments(*circle, t0, t1);
    for (std::size_t i = 0; i <= n; ++i) {
      out.push_back(eval_curve(curve, t0 + static_cast<double>(i) * (t1 - t0) / static_cast<double>(n)));
    }
    // Along the sampling, which runs backwards when t1 < t0.
    const double sense = t1 < t0 ? -1.0 : 1.0;
    known.push_back({first, {}, vec3::scale(curve_tangent(curve, t0, true), sense)});
    known.push_back({out.size() - 1, vec3::scale(curve_tangent(curve, t1, true), sense), {}});
  } else if (const auto* poly = std::get_if<StepPolyline>(&curve)) {
    // Sampled in increasing order, then turned round when t0 > t1.
    const ParameterRange range = polyline_limits(*poly, t0, t1);
    for_polyline_parameters(range.lo, range.hi, [&](double t) { out.push_back(eval_curve(curve, t)); });
    if (t0 > t1) std::reverse(out.begin() + static_cast<std::ptrdiff_t>(first), out.end());
  } else {
    const auto& spline = std::get<StepBSpline>(curve);
    const double lo = std::min(t0, t1), hi = std::max(t0, t1);
    // Samples come in increasing order, so each span is found from the last.
    const double start = bspline_limit(spline, lo);
    std::size_t k = bspline_span(spline, start);
    out.push_back(eval_in_span(spline, k, start));
    known.push_back({first, {}, curve_tangent(curve, lo, true)});
    double a = lo;
    std::size_t interval = 0;
    for_bspline_breaks(spline, lo, hi, [&](double b) {
      for_interval_points(spline, a, b, spacing.segments.at(interval++), k, [&](const Point3& p) { out.push_back(p); });
      // A knot: the spans on either side may meet at an angle.
      if (b < hi) known.push_back({out.size() - 1, curve_tangent(curve, b, false), curve_tangent(curve, b, true)});
      a = b;
    });
    known.push_back({out.size() - 1, curve_tangent(curve, hi, false), {}});
    if (t0 > t1) reverse_tail(out, known, first);
  }
}

}  // namespace vibrel
