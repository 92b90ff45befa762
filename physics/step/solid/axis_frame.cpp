/*
 * Finds a solid's axis of revolution from the placements of its cylinders, cones and tori, and
 * expresses points in cylindrical coordinates about it. Each surface's axis runs through its
 * placement origin along x × y. A surface joins the first group whose first surface's axis is
 * parallel and passes within kOnAxisMm of the new origin; otherwise it starts a group. The largest
 * group's axis becomes the frame.
 */
#include "physics/step/solid/axis_frame.hpp"

#include <cmath>
#include <vector>

#include "physics/step/solid/solid_entities.hpp"

namespace vibrel {
namespace {

// A cosine of 0.999999999 allows about 4.5e-5 rad between axes; comparisons use its absolute
// value, so opposite directions also match.
constexpr double kParallelCosine = 0.999999999;
constexpr double kOnAxisMm = 1e-6;

// The distance from p to the line through `through` along the unit `direction`.
double distance_to_line(const Point3& p, const Point3& through, const Point3& direction) {
  const Point3 d = vec3::sub(p, through);
  // Removes the component of d along the unit direction, leaving the perpendicular offset.
  return vec3::norm(vec3::sub(d, vec3::scale(direction, vec3::dot(d, direction))));
}

struct AxisGroup {
  Point3 point{};      // of its first surface
  Point3 direction{};  // of its first surface
  std::size_t count = 0;
};

// The direction turned to point the positive way of its largest component;
// of equal magnitudes the later component decides.
Point3 positive_direction(const Point3& d) {
  std::size_t k = 0;
  // The negated comparison passes ties on to the later component: (0.6, -0.6, 0.5) picks component
  // 1 and flips to (-0.6, 0.6, -0.5).
  if (!(std::fabs(d[0]) > std::fabs(d[1]))) k = 1;
  if (!(std::fabs(d[k]) > std::fabs(d[2]))) k = 2;
  return d[k] < 0.0 ? vec3::scale(d, -1.0) : d;
}

}  // namespace

FramePoint to_axis_frame(const AxisFrame& frame, const Point3& p) {
  const Point3 d = vec3::sub(p, frame.origin);
  const double x = vec3::dot(d, frame.x), y = vec3::dot(d, frame.y);
  return {std::hypot(x, y), vec3::dot(d, frame.z), std::atan2(y, x)};
}

bool circle_on_axis(const AxisFrame& frame, const Point3& centre, const Point3& direction) {
  return std::fabs(vec3::dot(direction, frame.z)) > kParallelCosine &&
         distance_to_line(centre, frame.origin, frame.z) < kOnAxisMm;
}

std::optional<AxisFrame> find_revolution_axes(StepContext& context, const LengthScopes& scopes) {
  std::vector<AxisGroup> groups;
  for (const char* type : {"CYLINDRICAL_SURFACE", "CONICAL_SURFACE", "TOROIDAL_SURFACE"}) {
    for (std::uint64_t n : simple_instance_ids(context.data, type)) {
      const StepList* params = find_part(context.data, n, type);
      if (params->size() < 2 || !(*params)[1].is(StepValue::Kind::Ref)) continue;
      // Each surface's placement is read in the unit of the representation that reaches it.
      context.length_factor = scopes.factor_of(n);
      const auto placement = read_placement(context, (*params)[1].ref());
      if (!placement) continue;
      const Point3 p = placement->origin;
      const Point3 d = vec3::cross(placement->x, placement->y);
      bool joined = false;
      for (AxisGroup& g : groups) {
        if (std::fabs(vec3::dot(d, g.direction)) > kParallelCosine &&
            distance_to_line(p, g.point, g.direction) < kOnAxisMm) {
          ++g.count;
          joined = true;
          break;
        }
      }
      if (!joined) groups.push_back({p, d, 1});
    }
  }
  const AxisGroup* best = nullptr;
  for (const AxisGroup& g : groups) {
    // Strict comparison keeps the earliest group among equal counts.
    if (!best || g.count > best->count) best = &g;
  }
  if (!best) return std::nullopt;

  AxisFrame frame;
  const Point3 d = positive_direction(best->direction);
  // Subtracting the point's projection on d gives the foot of the perpendicular from the file's
  // origin.
  frame.origin = vec3::sub(best->point, vec3::scale(d, vec3::dot(best->point, d)));
  // The helper axis is chosen far from d so that the perpendicular part is never near zero before
  // normalising.
  const Point3 u = std::fabs(d[0]) < 0.9 ? Point3{1.0, 0.0, 0.0} : Point3{0.0, 1.0, 0.0};
  const Point3 across = vec3::sub(u, vec3::scale(d, vec3::dot(u, d)));
  frame.x = vec3::scale(across, 1.0 / vec3::norm(across));
  frame.y = vec3::cross(d, frame.x);
  frame.z = d;
  return frame;
}

}  // namespace vibrel
