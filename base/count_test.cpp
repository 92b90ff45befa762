/*
 * Checks saturating_count against a table of cases. Fractions truncate toward zero. Negatives,
 * minus infinity and NaN give 0. Infinity and huge values stop at the limit, as does a value
 * exactly at it.
 */
#include "base/count.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vibrel {
namespace {

TEST(SaturatingCount, TruncatesAndSaturates) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double x;
    std::size_t limit;
    std::size_t want;
  } cases[] = {
      {2.9, SIZE_MAX, 2},     {0.999, SIZE_MAX, 0}, {-0.5, SIZE_MAX, 0},
      {-inf, SIZE_MAX, 0},    {std::nan(""), SIZE_MAX, 0},
      {inf, SIZE_MAX, SIZE_MAX}, {1e300, SIZE_MAX, SIZE_MAX},
      {1e300, 100, 100},      {99.99, 100, 99},     {100.0, 100, 100},
  };
  for (const auto& c : cases) EXPECT_EQ(saturating_count(c.x, c.limit), c.want) << c.x;
}

}  // namespace
}  // namespace vibrel
