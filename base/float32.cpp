/*
 * Narrows doubles to floats, handling magnitudes beyond the float range before any cast.
 */
#include "base/float32.hpp"

#include <cmath>
#include <limits>

namespace vibrel {

float nearest_float(double d) {
  constexpr double kMax = std::numeric_limits<float>::max();
  constexpr double kOverflow = 340282356779733661637539395458142568448.0;  // 2^128 - 2^103
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const double mag = std::abs(d);
  if (mag >= kOverflow) return d > 0 ? kInf : -kInf;
  if (mag > kMax) return static_cast<float>(std::copysign(kMax, d));
  return static_cast<float>(d);  // in range, or NaN
}

}  // namespace vibrel
