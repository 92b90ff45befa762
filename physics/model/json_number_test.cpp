/*
 * Checks the JSON number text for doubles and floats in both notations. The cases cover zero and
 * negative zero, whole numbers, rounding leftovers, the limits of each type, and non-finite
 * values, which must come out as null.
 */
#include "physics/model/json_number.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace vibrel {
namespace {

// Each case gives the text expected in each notation. 9007199254740993 is not a double, so the
// literal rounds to 9007199254740992, and that is what both notations write.
TEST(JsonNumber, ShortestTextInBothNotations) {
  const struct {
    double value;
    const char* shorter;
    const char* plain_mid_range;
  } cases[] = {
      {0.0, "0", "0"},
      {-0.0, "-0", "-0"},
      {7850, "7850", "7850"},
      {-42, "-42", "-42"},
      {1e6, "1e+06", "1000000"},
      {1234.5, "1234.5", "1234.5"},
      {0.1 + 0.2, "0.30000000000000004", "0.30000000000000004"},
      {1e-4, "1e-04", "0.0001"},
      {2.5e-4, "0.00025", "0.00025"},
      {1e-5, "1e-05", "1e-05"},
      {-1.5e-7, "-1.5e-07", "-1.5e-07"},
      {1e15, "1e+15", "1000000000000000"},
      {9007199254740993.0, "9007199254740992", "9007199254740992"},
      {1e16, "1e+16", "1e+16"},
      {1e21, "1e+21", "1e+21"},
      // Plain is shorter here; written plainly, a whole number shows all its
      // digits, exact, rather than zeros after the shortest ones.
      {1.2345678901234568e20, "123456789012345683968", "1.2345678901234568e+20"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308", "1.7976931348623157e+308"},
      {std::numeric_limits<double>::min(), "2.2250738585072014e-308", "2.2250738585072014e-308"},
      {std::numeric_limits<double>::denorm_min(), "5e-324", "5e-324"},
      {std::nan(""), "null", "null"},
      {-std::numeric_limits<double>::infinity(), "null", "null"},
  };
  for (const auto& c : cases) {
    // Both strings start with "[", so the test also checks that the number is appended after
    // existing text rather than replacing it.
    std::string shorter = "[", plain = "[";
    append_json_number(shorter, c.value, NumberNotation::Shorter);
    append_json_number(plain, c.value, NumberNotation::PlainMidRange);
    EXPECT_EQ(shorter, std::string("[") + c.shorter) << c.shorter;
    EXPECT_EQ(plain, std::string("[") + c.plain_mid_range) << c.plain_mid_range;
  }
}

// 32-bit values get the shortest text of their own precision.
TEST(JsonNumber, Float32) {
  // 1.0f / 3.0f must give 0.33333334, the shortest digits of the 32-bit value, not those of its
  // widening to double. 16777216 stays plain in both notations, since "16777216" is shorter than
  // "1.6777216e+07".
  const struct {
    float value;
    const char* shorter;
    const char* plain_mid_range;
  } cases[] = {
      {0.1f, "0.1", "0.1"},
      {1.0f / 3.0f, "0.33333334", "0.33333334"},
      {-0.0f, "-0", "-0"},
      {16777216.0f, "16777216", "16777216"},
      {1e-4f, "1e-04", "0.0001"},
      {std::numeric_limits<float>::max(), "3.4028235e+38", "3.4028235e+38"},
      {std::numeric_limits<float>::denorm_min(), "1e-45", "1e-45"},
      {std::numeric_limits<float>::quiet_NaN(), "null", "null"},
  };
  for (const auto& c : cases) {
    // Here the strings start empty, so only the written text itself is compared.
    std::string shorter, plain;
    append_json_number(shorter, c.value, NumberNotation::Shorter);
    append_json_number(plain, c.value, NumberNotation::PlainMidRange);
    EXPECT_EQ(shorter, c.shorter);
    EXPECT_EQ(plain, c.plain_mid_range);
  }
}

}  // namespace
}  // namespace vibrel
