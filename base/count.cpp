#include "base/count.hpp"

#include <cmath>

namespace vibrel {

std::size_t saturating_count(double x, std::size_t limit) {
  if (!(x > 0.0)) return 0;  // negatives and NaN
  // Compare in floating point before converting: casting a double at or above
  // 2^64 to an integer is undefined.
  if (x >= static_cast<double>(limit)) return limit;
  return static_cast<std::size_t>(std::trunc(x));
}

}  // namespace vibrel
