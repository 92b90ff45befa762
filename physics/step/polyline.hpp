#pragma once
// Measures of a polyline (a list of points in millimetres): its length, the
// directions of its segments, its largest turn, its end tangents.
#include <cstddef>
#include <span>
#include <vector>

#include "base/point3.hpp"

namespace vibrel {

// The largest turn, inside a curve or at a junction, that still counts as
// smooth (inclusive).
inline constexpr double kSmoothTurnDeg = 2.0;

// The sum of the segment lengths; 0 for fewer than two points.
double polyline_length(const std::vector<Point3>& points);

// The unit direction of each segment longer than 1e-12 mm, in order;
// repeated points give none.
std::vector<Point3> segment_directions(const std::vector<Point3>& points);

// A vertex of a sampled curve where the curve's own unit tangents are known
// on either side, in the order of the points: where its spans, pieces or
// segments meet, and at its ends. Elsewhere a chord stands for the tangent;
// so does the chord on a side whose tangent is zero (unknown).
struct VertexTangents {
  std::size_t index = 0;
  Point3 before{};  // arriving at the vertex
  Point3 after{};   // leaving it
};

// The largest angle in degrees between consecutive segment directions
// (0 with fewer than two); a polyline that doubles back turns by 180. At a
// vertex listed in `known` (by increasing index) the angle is that between
// the tangents on either side instead: a sampled curve has a corner only
// where its tangent jumps, and the chords next to a vertex only approach the
// tangents there.
double largest_turn_deg(const std::vector<Point3>& points, std::span<const VertexTangents> known = {});

// Turns round points[first..] in place, with the entries of `known` from
// the first whose index is at least `first` (each entry's tangents swap
// sides and change sign).
void reverse_tail(std::vector<Point3>& points, std::vector<VertexTangents>& known, std::size_t first);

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
