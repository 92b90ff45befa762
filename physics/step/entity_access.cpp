/*
 * Reads typed values out of a parsed STEP entity map. find_part locates a named part of an
 * instance, numeric_value unwraps typed numbers, and read_coordinates takes the first two or three
 * numbers of a point or direction. read_point scales those numbers by context.length_factor, while
 * read_direction normalises them through unit_vector. read_placement combines both to build an
 * orthonormal frame. Errors from an inner read are passed up unchanged, so a placement whose axis
 * is a zero DIRECTION reports that direction's number, not its own.
 */
#include "physics/step/entity_access.hpp"

#include <string>

#include "base/count.hpp"
#include "physics/step/instance_error.hpp"

namespace vibrel {
namespace {

// Non-finite coordinates are rejected before any arithmetic; a literal such as 1E400 arrives here
// as infinity and is reported as unreadable rather than normalised.
Result<Point3> unit_vector(std::uint64_t n, const Point3& v) {
  for (double c : v) {
    if (!std::isfinite(c)) return instance_error(n, "coordonnées illisibles");
  }
  const double length = vec3::norm(v);
  // Only lengths at or below 1e-15 count as a zero direction; anything larger goes on to the
  // rescaling below.
  if (length <= 1e-15) return instance_error(n, "direction nulle");
  // Divide by the largest component first: squaring a huge component
  // would overflow and turn the direction into zero.
  const double m = std::max({std::fabs(v[0]), std::fabs(v[1]), std::fabs(v[2])});
  // After dividing by m the largest component is exactly ±1, so the second norm lies between 1 and
  // √3 and cannot overflow; (1E300, 1E300, 0) becomes (1, 1, 0), then (√0.5, √0.5, 0).
  const Point3 scaled = vec3::scale(v, 1.0 / m);
  return vec3::scale(scaled, 1.0 / vec3::norm(scaled));
}

}  // namespace

// Names compare exactly, so `type` must be upper case as stored, and only the first matching part
// is returned; the pointer refers into `data`.
const StepList* find_part(const StepData& data, std::uint64_t n, std::string_view type) {
  const StepEntity* entity = data.find(n);
  if (!entity) return nullptr;
  for (const StepPart& part : *entity) {
    if (part.name == type) return &part.params;
  }
  return nullptr;
}

// Follows the first item of each Typed value down to a Number, so N(M(4.5)) gives 4.5; a Typed
// value with no items, such as M(), stops the descent and gives no number.
std::optional<double> numeric_value(const StepValue& value) {
  const StepValue* v = &value;
  while (v->is(StepValue::Kind::Typed) && !v->items().empty()) v = &v->items().front();
  if (v->is(StepValue::Kind::Number)) return v->number();
  return std::nullopt;
}

std::vector<double> read_numbers(const StepList& list) {
  std::vector<double> numbers;
  numbers.reserve(list.size());
  for (const StepValue& v : list) {
    // Strings, references, nulls and empty typed values are dropped, so positions in the result
    // need not match positions in the list.
    if (const auto x = numeric_value(v)) numbers.push_back(*x);
  }
  return numbers;
}

std::vector<std::uint64_t> read_counts(const StepList& list) {
  std::vector<std::uint64_t> counts;
  counts.reserve(list.size());
  // With the UINT64_MAX limit, 1.9 becomes 1, -1 becomes 0 and 3e20 becomes UINT64_MAX.
  for (double x : read_numbers(list)) counts.push_back(saturating_count(x, UINT64_MAX));
  return counts;
}

Result<Point3> read_coordinates(const StepData& data, std::uint64_t n, std::string_view type) {
  const StepList* params = find_part(data, n, type);
  if (!params) return instance_error(n, std::string(type).append(" attendu"));
  // The first two or three numbers of the coordinate list.
  Point3 q{0.0, 0.0, 0.0};
  std::size_t count = 0;
  // Parameter 0 is the name string and the coordinates must be the list at parameter 1; a scalar
  // there, as in CARTESIAN_POINT('',3.), leaves count at zero.
  if (params->size() >= 2 && (*params)[1].is(StepValue::Kind::List)) {
    for (const StepValue& v : (*params)[1].items()) {
      // Coordinates past the third are ignored: (1.,2.,3.,4.) reads as (1, 2, 3).
      if (count == 3) break;
      // Non-numeric entries such as $ are skipped without taking a slot, so (1.,$,2.) reads as (1,
      // 2, 0).
      if (const auto x = numeric_value(v)) q[count++] = *x;
    }
  }
  if (count < 2) return instance_error(n, "coordonnées illisibles");
  return q;
}

Result<Point3> read_point(const StepContext& context, std::uint64_t n) {
  auto p = read_coordinates(context.data, n, "CARTESIAN_POINT");
  if (!p) return p;
  // With a factor of 25.4, the point (1., 2.) becomes (25.4, 50.8, 0); directions never pass
  // through this scaling.
  return vec3::scale(*p, context.length_factor);
}

Result<Point3> read_direction(const StepContext& context, std::uint64_t n) {
  auto d = read_coordinates(context.data, n, "DIRECTION");
  if (!d) return d;
  return unit_vector(n, *d);
}

Result<std::vector<Point3>> read_points(const StepContext& context, const StepList& list) {
  std::vector<Point3> points;
  points.reserve(list.size());
  for (const StepValue& v : list) {
    // Non-reference elements are skipped silently, but the first reference that fails to read
    // aborts the whole list with that reference's error.
    if (!v.is(StepValue::Kind::Ref)) continue;
    auto p = read_point(context, v.ref());
    if (!p) return p.take_error();
    points.push_back(*p);
  }
  return points;
}

Result<StepPlacement> read_placement(const StepContext& context, std::uint64_t n) {
  const StepList* params = find_part(context.data, n, "AXIS2_PLACEMENT_3D");
  // The 3-D form's parameters are name, origin, axis and reference; the 2-D form has no axis, so
  // its reference sits at index 2 and the axis stays +z.
  std::size_t reference_index = 3;
  Point3 axis{0.0, 0.0, 1.0};
  if (params) {
    if (params->size() < 2) return instance_error(n, "origine absente");
    // A missing or null axis keeps the default +z.
    if (params->size() >= 3 && (*params)[2].is(StepValue::Kind::Ref)) {
      auto a = read_direction(context, (*params)[2].ref());
      if (!a) return a.take_error();
      axis = *a;
    }
  } else {
    params = find_part(context.data, n, "AXIS2_PLACEMENT_2D");
    if (!params) return instance_error(n, "repère attendu");
    if (params->size() < 2) return instance_error(n, "origine absente");
    reference_index = 2;
  }
  // A null origin fails with the same text as a missing origin slot.
  if (!(*params)[1].is(StepValue::Kind::Ref)) return instance_error(n, "origine absente");
  auto origin = read_point(context, (*params)[1].ref());
  if (!origin) return origin.take_error();

  Point3 reference{1.0, 0.0, 0.0};
  if (params->size() > reference_index && (*params)[reference_index].is(StepValue::Kind::Ref)) {
    auto r = read_direction(context, (*params)[reference_index].ref());
    if (!r) return r.take_error();
    reference = *r;
  }

  StepPlacement placement;
  placement.origin = *origin;
  // The x direction is the reference direction made orthogonal to the axis;
  // when the two are parallel, fall back to axis × (1, 0, 0), then to y.
  const Point3 x = vec3::sub(reference, vec3::scale(axis, vec3::dot(axis, reference)));
  const Point3 fallback{0.0, axis[2], -axis[1]};
  if (vec3::norm(x) > 1e-12) {
    placement.x = vec3::scale(x, 1.0 / vec3::norm(x));
  } else if (vec3::norm(fallback) > 1e-12) {
    placement.x = vec3::scale(fallback, 1.0 / vec3::norm(fallback));
  } else {
    // Reached only when the reference is parallel to the axis and the axis is ±x, for which (0, 1,
    // 0) is already orthogonal.
    placement.x = {0.0, 1.0, 0.0};
  }
  // For a unit axis and a unit x orthogonal to it, y is unit too and (x, y, axis) is right-handed;
  // axis +z with x (√0.5, √0.5, 0) gives y (−√0.5, √0.5, 0).
  placement.y = vec3::cross(axis, placement.x);
  return placement;
}

}  // namespace vibrel
