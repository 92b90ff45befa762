#pragma once
// Measures of a polyline (a list of points in millimetres): its length, the
// directions of its segments, its largest turn, its end tangents.
#include <cstddef>
#include <vector>

#include "physics/model/point3.hpp"

namespace vibrel {

// The largest turn, inside a curve or at a junction, that still counts as
// smooth (inclusive).
inline constexpr double kSmoothTurnDeg = 2.0;

// The sum of the segment lengths; 0 for fewer than two points.
double polyline_length(const std::vector<Point3>& points);

// The unit direction of each segment longer than 1e-12 mm, in order;
// repeated points give none.
std::vector<Point3> segment_directions(const std::vector<Point3>& points);

// The largest angle in degrees between consecutive segment directions
// (0 with fewer than two); a polyline that doubles back turns by 180.
double largest_turn_deg(const std::vector<Point3>& points);

// Whether the largest turn is at most 2 degrees.
bool curve_is_smooth(const std::vector<Point3>& points);

// The unit vector from an end into the polyline, towards the first point
// farther than 1e-9 mm from that end; zero when there is none. `points` is
// any random-access range of Point3.
template <class Points>
Point3 inward_tangent(const Points& points, bool at_end) {
  const std::size_t n = points.size();
  if (n == 0) return {};
  const Point3& from = at_end ? points[n - 1] : points[0];
  for (std::size_t k = 1; k < n; ++k) {
    const Point3& to = at_end ? points[n - 1 - k] : points[k];
    const double d = vec3::distance(from, to);
    if (d > 1e-9) return vec3::scale(vec3::sub(to, from), 1.0 / d);
  }
  return {};
}

// An end of a polyline with its inward tangent.
struct PolylineEnd {
  Point3 point{};
  Point3 tangent{};
};

struct PolylineEnds {
  PolylineEnd first;
  PolylineEnd last;
};

template <class Points>
PolylineEnds polyline_ends(const Points& points) {
  if (points.size() == 0) return {};
  return {{points[0], inward_tangent(points, false)}, {points[points.size() - 1], inward_tangent(points, true)}};
}

}  // namespace vibrel
