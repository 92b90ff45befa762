/*
 * Reads the parts of a STEP boundary representation that the solid-of-revolution import needs,
 * following references through the parsed data and giving nothing, never an error, when an entity
 * is absent or malformed. The edge readers share read_edge, which takes an EDGE_CURVE's vertices
 * and unwraps its geometry through edge_curve_3d before any circle is read from it. Lengths come
 * out in millimetres through the context's point and placement readers and its length_factor, and
 * the frame passed in decides which circles and surfaces lie about the axis.
 */
#include "physics/step/solid/solid_entities.hpp"

#include <algorithm>
#include <cmath>

#include "base/angle.hpp"
#include "physics/step/basic_curve.hpp"

namespace vibrel {
namespace {

// An EDGE_CURVE with its start vertex, end vertex and geometry.
struct EdgeRefs {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  std::uint64_t geometry = 0;  // the 3-D curve, unwrapped
  // True unless the edge's fifth parameter reads as false.
  bool sense = true;
};

std::optional<EdgeRefs> read_edge(const StepData& data, std::uint64_t n) {
  const StepList* e = find_part(data, n, "EDGE_CURVE");
  // Parameter 0 is the name, so 1 and 2 are the vertices and 3 the geometry; a shorter list or a
  // non-reference in any of them makes it no edge.
  if (!e || e->size() < 4 || !is_ref(param(*e, 1)) || !is_ref(param(*e, 2)) || !is_ref(param(*e, 3))) {
    return std::nullopt;
  }
  return EdgeRefs{(*e)[1].ref(), (*e)[2].ref(), edge_curve_3d(data, (*e)[3].ref()), !is_false(param(*e, 4))};
}

}  // namespace

std::vector<std::uint64_t> simple_instance_ids(const StepData& data, std::string_view type) {
  std::vector<std::uint64_t> ids;
  for (const StepInstance& instance : data.instances()) {
    // Only single-part instances match, so a complex instance holding this type among others is
    // skipped.
    if (instance.parts.size() == 1 && instance.parts.front().name == type) ids.push_back(instance.number);
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

std::optional<Point3> read_vertex_point(const StepContext& context, std::uint64_t n) {
  const StepList* v = find_part(context.data, n, "VERTEX_POINT");
  if (!v || !is_ref(param(*v, 1))) return std::nullopt;
  auto p = read_point(context, (*v)[1].ref());
  if (!p) return std::nullopt;
  return *p;
}

std::optional<CircleAxis> read_circle_axis(const StepContext& context, std::uint64_t n) {
  const StepList* c = find_part(context.data, n, "CIRCLE");
  if (!c || !is_ref(param(*c, 1))) return std::nullopt;
  auto placement = read_placement(context, (*c)[1].ref());
  if (!placement) return std::nullopt;
  // The direction is x × y of the placement, so a circle placed with its axis reversed gives a
  // reversed direction, a sign coaxial_circle_edge relies on.
  return CircleAxis{placement->origin, vec3::cross(placement->x, placement->y)};
}

std::uint64_t edge_curve_3d(const StepData& data, std::uint64_t geometry) {
  // Wrappers do not nest in practice; a few levels cover any file, and a
  // loop of wrappers ends.
  for (int depth = 0; depth < 4; ++depth) {
    const StepList* wrapper = nullptr;
    for (const char* type : {"SURFACE_CURVE", "SEAM_CURVE", "INTERSECTION_CURVE"}) {
      if ((wrapper = find_part(data, geometry, type))) break;
    }
    // Anything that is not one of the three wrappers is returned as it stands. A wrapper whose
    // curve slot is not a reference is returned too, and later fails to read as a circle.
    if (!wrapper || !is_ref(param(*wrapper, 1))) return geometry;
    geometry = (*wrapper)[1].ref();
  }
  // After four levels the number reached is returned even if it is still a wrapper, so a loop of
  // wrappers ends here.
  return geometry;
}

std::optional<CircleEdge> coaxial_circle_edge(const StepContext& context, std::uint64_t n, const AxisFrame& frame) {
  const auto edge = read_edge(context.data, n);
  if (!edge) return std::nullopt;
  const auto axis = read_circle_axis(context, edge->geometry);
  if (!axis || !circle_on_axis(frame, axis->centre, axis->direction)) return std::nullopt;
  const auto start = read_vertex_point(context, edge->start);
  const auto end = read_vertex_point(context, edge->end);
  if (!start || !end) return std::nullopt;
  const FramePoint s = to_axis_frame(frame, *start);
  const FramePoint e = to_axis_frame(frame, *end);
  // On the axis, or at coordinates that are no numbers a profile can use.
  if (!(s.r >= kSamePointMm) || !std::isfinite(s.r) || !std::isfinite(s.z) || !std::isfinite(s.theta) ||
      !std::isfinite(e.theta)) {
    return std::nullopt;
  }
  // The edge runs counter-clockwise about the axis from its start vertex when
  // its circle turns the frame's way and the edge follows its circle, or
  // neither.
  const bool from_start = (vec3::dot(axis->direction, frame.z) > 0.0) == edge->sense;
  // Example: start (50,0,0) at θ 0, end (0,50,0) at θ π/2, circle along +z, sense .T. gives start
  // 0 and sweep π/2. The ends swapped with .T. give start π/2 and sweep reduce_angle(−π/2) = 3π/2,
  // the long way.
  CircleEdge circle{s.r, s.z, from_start ? s.theta : e.theta,
                    reduce_angle(from_start ? e.theta - s.theta : s.theta - e.theta)};
  // Ends on one vertex, or closer than kSamePointMm, make a whole turn whatever sweep the two
  // angles gave.
  if (edge->start == edge->end || vec3::distance(*start, *end) < kSamePointMm) circle.sweep = kTwoPi;
  return circle;
}

SurfaceKind face_surface_kind(const StepContext& context, std::uint64_t n, const AxisFrame& frame) {
  const StepEntity* entity = context.data.find(n);
  if (!entity || entity->size() != 1) return UnrelatedSurface{};
  const std::string_view type = entity->front().name;
  const StepList& p = entity->front().params;
  if (!is_ref(param(p, 1))) return UnrelatedSurface{};
  const auto placement = read_placement(context, p[1].ref());
  if (!placement) return UnrelatedSurface{};
  const Point3 a = vec3::cross(placement->x, placement->y);
  if (type == "PLANE") {
    // A plane counts by its normal alone, wherever it lies. The threshold allows about 4.5e-5 rad
    // of tilt, so a 1e-4 rad tilt (cos ≈ 0.999999995) fails.
    if (std::fabs(vec3::dot(a, frame.z)) > 0.999999999) return CoaxialSurface{};
    return UnrelatedSurface{};
  }
  const bool coaxial = circle_on_axis(frame, placement->origin, a);
  if (type == "CYLINDRICAL_SURFACE" || type == "CONICAL_SURFACE") {
    if (coaxial) return CoaxialSurface{};
    return UnrelatedSurface{};
  }
  // Both radii must be numbers. They are scaled to mm, and the centre's height is measured along
  // the axis from the frame's origin.
  if (type == "TOROIDAL_SURFACE" && coaxial && p.size() >= 4) {
    const auto major = numeric_value(p[2]);
    const auto minor = numeric_value(p[3]);
    if (major && minor) {
      return TorusSurface{*major * context.length_factor,
                          vec3::dot(vec3::sub(placement->origin, frame.origin), frame.z),
                          *minor * context.length_factor};
    }
  }
  // Spheres, tori off the axis, tori without numeric radii and every other type end here.
  return UnrelatedSurface{};
}

std::vector<std::uint64_t> face_bound_edges(const StepContext& context, const StepList& face) {
  std::vector<std::uint64_t> edges;
  const StepValue* bounds = param(face, 1);
  if (!bounds || !bounds->is(StepValue::Kind::List)) return edges;
  for (const StepValue& bound : bounds->items()) {
    if (!bound.is(StepValue::Kind::Ref)) continue;
    const StepList* b = find_part(context.data, bound.ref(), "FACE_OUTER_BOUND");
    if (!b) b = find_part(context.data, bound.ref(), "FACE_BOUND");
    if (!b || !is_ref(param(*b, 1))) continue;
    const StepList* loop = find_part(context.data, (*b)[1].ref(), "EDGE_LOOP");
    if (!loop || !param(*loop, 1) || !(*loop)[1].is(StepValue::Kind::List)) continue;
    for (const StepValue& oriented : (*loop)[1].items()) {
      // Items that are not references, or entities that cannot be found, are skipped silently, so
      // the list can be shorter than the loops. Repeats are kept.
      if (!oriented.is(StepValue::Kind::Ref)) continue;
      const StepList* o = find_part(context.data, oriented.ref(), "ORIENTED_EDGE");
      if (o && is_ref(param(*o, 3))) edges.push_back((*o)[3].ref());
    }
  }
  return edges;
}

std::optional<Point2> meridian_arc_midpoint(const StepContext& context, std::uint64_t n, double minor_radius,
                                            const AxisFrame& frame) {
  auto edge = read_edge(context.data, n);
  if (!edge) return std::nullopt;
  const StepList* c = find_part(context.data, edge->geometry, "CIRCLE");
  // An edge on a single vertex is a whole circle with no one middle, so it is refused.
  if (!c || c->size() < 3 || edge->start == edge->end) return std::nullopt;
  const auto radius = numeric_value((*c)[2]);
  // The radius is compared in mm. A radius that is NaN fails the negated test too.
  if (!radius || !(std::fabs(*radius * context.length_factor - minor_radius) <= kSamePointMm)) return std::nullopt;
  const auto curve = read_basic_curve(context, edge->geometry);
  if (!curve) return std::nullopt;
  // After the swap, first and second follow the edge's direction, so a reversed edge yields the
  // middle of the complementary arc.
  if (!edge->sense) std::swap(edge->start, edge->end);
  const auto first = read_vertex_point(context, edge->start);
  const auto second = read_vertex_point(context, edge->end);
  if (!first || !second) return std::nullopt;
  const double t0 = trim_parameter(*curve, *first);
  double t1 = trim_parameter(*curve, *second);
  // A circle's parameter is an angle in the file's unit: past its start, the
  // arc goes on through one full turn.
  if (!(t0 < t1)) t1 += kTwoPi / context.angle_factor;
  // Example: a radius-3 circle about (50,0,0) with parameter 0 at (53,0,0) and π/2 at (50,0,3).
  // Forward, the middle is at π/4, giving (52.12, 2.12). Reversed, t0 = π/2 and t1 = 0 + 2π, so
  // the middle is at 5π/4, giving (47.88, −2.12).
  const FramePoint mid = to_axis_frame(frame, eval_curve(*curve, (t0 + t1) / 2.0));
  return Point2{mid.r, mid.z};
}

}  // namespace vibrel
