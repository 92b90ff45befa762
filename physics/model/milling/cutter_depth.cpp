#include "physics/model/milling/cutter_depth.hpp"

#include <algorithm>
#include <cmath>

namespace vibrel {

double cutter_depth_mm(const Params& p, double x_mm) {
  const double r = p.cut_diameter_mm * 0.5;
  // Distance beyond the flat bottom of the pass.
  const double u = std::max(0.0, std::abs(x_mm - p.cut_pos_mm) - std::max(p.cut_length_mm, 0.0) * 0.5);
  if (p.cut_depth_mm <= 0.0 || u >= r) return 0.0;
  // The circle of radius r whose lowest point is cut_depth_mm deep:
  // sqrt(r² - u²) - r, written as -u² / (sqrt(r² - u²) + r) with the root
  // taken of its factors. r² would overflow for a cutter above 1e154 mm and
  // turn the depth into infinity - infinity; this way a cutter of any size
  // tends to the flat cut it approaches, and small ones lose no digits to the
  // difference of two close numbers.
  const double root = std::sqrt(r - u) * std::sqrt(r + u);
  return std::max(0.0, p.cut_depth_mm - u * (u / (root + r)));
}

}  // namespace vibrel
