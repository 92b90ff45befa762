#include "physics/model/milling/cutter_depth.hpp"

#include <algorithm>
#include <cmath>

namespace vibrel {

double cutter_depth_mm(const Params& p, double x_mm) {
  const double r = p.cut_diameter_mm * 0.5;
  // Distance beyond the flat bottom of the pass.
  const double u = std::max(0.0, std::abs(x_mm - p.cut_pos_mm) - std::max(p.cut_length_mm, 0.0) * 0.5);
  if (p.cut_depth_mm <= 0.0 || u >= r) return 0.0;
  // The circle of radius r whose lowest point is cut_depth_mm deep.
  return std::max(0.0, p.cut_depth_mm + std::sqrt(r * r - u * u) - r);
}

}  // namespace vibrel
