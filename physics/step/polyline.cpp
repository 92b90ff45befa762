/*
 * Measures and edits point sequences: their total length, the unit directions of non-degenerate
 * segments, the largest turn between consecutive segments, and the reversal of a tail.
 * largest_turn_deg and reverse_tail share VertexTangents entries sorted by point index. Those
 * entries override the segment directions at a vertex, and reverse_tail keeps both their order and
 * their meaning when it flips the points.
 */
#include "physics/step/polyline.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vibrel {

double polyline_length(const std::vector<Point3>& points) {
  double length = 0.0;
  for (std::size_t k = 1; k < points.size(); ++k) length += vec3::distance(points[k - 1], points[k]);
  return length;
}

std::vector<Point3> segment_directions(const std::vector<Point3>& points) {
  std::vector<Point3> directions;
  for (std::size_t k = 1; k < points.size(); ++k) {
    const Point3 d = vec3::sub(points[k], points[k - 1]);
    const double length = vec3::norm(d);
    // Segments of length 1e-12 or less are dropped, so the result can have fewer than
    // points.size() − 1 entries.
    if (length > 1e-12) directions.push_back(vec3::scale(d, 1.0 / length));
  }
  return directions;
}

namespace {

double degrees_between(const Point3& a, const Point3& b) {
  // The clamp keeps acos defined when rounding pushes the dot product of two unit vectors just
  // outside [−1, 1].
  return std::acos(std::clamp(vec3::dot(a, b), -1.0, 1.0)) * 180.0 / std::numbers::pi;
}

bool is_zero_vector(const Point3& v) { return v[0] == 0.0 && v[1] == 0.0 && v[2] == 0.0; }

}  // namespace

double largest_turn_deg(const std::vector<Point3>& points, std::span<const VertexTangents> known) {
  double largest = 0.0;
  Point3 arriving{};           // the direction of the last segment, zero before the first
  std::size_t vertex = 0;      // where that segment ends
  auto entry = known.begin();  // the first entry not yet behind the current vertex
  for (std::size_t k = 1; k < points.size(); ++k) {
    const Point3 d = vec3::sub(points[k], points[k - 1]);
    const double length = vec3::norm(d);
    // The negated test skips NaN lengths as well as tiny ones.
    if (!(length > 1e-12)) continue;
    const Point3 leaving = vec3::scale(d, 1.0 / length);
    if (!is_zero_vector(arriving)) {
      // Repeated points between the two segments all stand at the same vertex.
      Point3 before = arriving, after = leaving;
      bool first = true;
      while (entry != known.end() && entry->index < vertex) ++entry;
      // Entries from `vertex` up to k − 1 all stand at this vertex; the first entry's non-zero
      // before and the last non-zero after replace the segment directions. `known` must be sorted
      // by index.
      for (; entry != known.end() && entry->index <= k - 1; ++entry) {
        if (first && !is_zero_vector(entry->before)) before = entry->before;
        if (!is_zero_vector(entry->after)) after = entry->after;
        first = false;
      }
      largest = std::max(largest, degrees_between(before, after));
    }
    arriving = leaving;
    vertex = k;
  }
  return largest;
}

void reverse_tail(std::vector<Point3>& points, std::vector<VertexTangents>& known, std::size_t first) {
  const std::size_t end = points.size();
  std::reverse(points.begin() + static_cast<std::ptrdiff_t>(first), points.end());
  // lower_bound needs `known` sorted by index, and finds the first entry that lies inside the
  // reversed tail.
  const auto tail = std::lower_bound(known.begin(), known.end(), first,
                                     [](const VertexTangents& t, std::size_t i) { return t.index < i; });
  std::reverse(tail, known.end());
  for (auto t = tail; t != known.end(); ++t) {
    // Index i maps to first + (end − 1 − i): with first = 2 and five points, 4 becomes 2 and 2
    // stays 2. Travelling backwards swaps the two tangents and negates both.
    t->index = first + (end - 1 - t->index);
    std::swap(t->before, t->after);
    t->before = vec3::scale(t->before, -1.0);
    t->after = vec3::scale(t->after, -1.0);
  }
}

}  // namespace vibrel
