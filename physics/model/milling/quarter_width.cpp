/*
 * Measures how deep the milling searches may cut: a quarter of the outline's extent along the
 * cutting direction, and that direction for a record.
 */
#include "physics/model/milling/quarter_width.hpp"

#include <cmath>
#include <limits>

#include "base/angle.hpp"

namespace vibrel {

double quarter_width(std::span<const Point2> outline, double angle_rad) {
  const double c = std::cos(angle_rad);
  const double s = std::sin(angle_rad);
  double lo = std::numeric_limits<double>::infinity();
  double hi = -std::numeric_limits<double>::infinity();
  for (const Point2& p : outline) {
    const double proj = p[0] * c - p[1] * s;
    if (std::isnan(proj)) continue;
    if (proj < lo) lo = proj;
    if (proj > hi) hi = proj;
  }
  // A 1 mm wide outline at angle 0 gives 0.25. An empty or all-NaN outline gives −infinity.
  return (hi - lo) * 0.25;
}

double cutting_angle_rad(const Params& params) {
  return (params.cut_angle_deg + params.section_angle_deg) * kRadPerDeg;
}

}  // namespace vibrel
