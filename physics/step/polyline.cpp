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
    if (length > 1e-12) directions.push_back(vec3::scale(d, 1.0 / length));
  }
  return directions;
}

double largest_turn_deg(const std::vector<Point3>& points) {
  const std::vector<Point3> d = segment_directions(points);
  double largest = 0.0;
  for (std::size_t k = 1; k < d.size(); ++k) {
    const double turn = std::acos(std::clamp(vec3::dot(d[k - 1], d[k]), -1.0, 1.0)) * 180.0 / std::numbers::pi;
    largest = std::max(largest, turn);
  }
  return largest;
}

bool curve_is_smooth(const std::vector<Point3>& points) { return largest_turn_deg(points) <= kSmoothTurnDeg; }

}  // namespace vibrel
