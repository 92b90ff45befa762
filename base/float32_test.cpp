#include "base/float32.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vibrel {
namespace {

TEST(NearestFloat, RoundsAndSaturatesLikeIeee) {
  const float max = std::numeric_limits<float>::max();
  const float inf = std::numeric_limits<float>::infinity();
  const double ulp_above_max = std::ldexp(1.0, 104);  // the float spacing at the top of the range
  const struct {
    double in;
    float want;
  } cases[] = {
      {0.1, 0.1f},
      {-0.1, -0.1f},
      {90.0, 90.0f},
      {static_cast<double>(max), max},
      {static_cast<double>(max) + ulp_above_max / 4, max},  // below the midpoint
      {static_cast<double>(max) + ulp_above_max / 2, inf},  // the midpoint ties to even: 2^128
      {1e300, inf},
      {-1e300, -inf},
      {std::numeric_limits<double>::infinity(), inf},
      {1e-50, 0.0f},
  };
  for (const auto& c : cases) EXPECT_EQ(nearest_float(c.in), c.want) << c.in;
  EXPECT_TRUE(std::isnan(nearest_float(std::nan(""))));
  EXPECT_TRUE(std::signbit(nearest_float(-0.0)));
}

}  // namespace
}  // namespace vibrel
