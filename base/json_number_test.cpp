#include "base/json_number.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace vibrel {
namespace {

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
      // The longest texts of each notation.
      {-std::numeric_limits<double>::min(), "-2.2250738585072014e-308", "-2.2250738585072014e-308"},
      {-1.2345678901234567e-4, "-0.00012345678901234567", "-0.00012345678901234567"},
      {-1234567890123456.8, "-1234567890123456.8", "-1234567890123456.8"},
      {std::numeric_limits<double>::denorm_min(), "5e-324", "5e-324"},
      {std::nan(""), "null", "null"},
      {-std::numeric_limits<double>::infinity(), "null", "null"},
  };
  for (const auto& c : cases) {
    std::string shorter = "[", plain = "[";
    append_json_number(shorter, c.value, NumberNotation::Shorter);
    append_json_number(plain, c.value, NumberNotation::PlainMidRange);
    EXPECT_EQ(shorter, std::string("[") + c.shorter) << c.shorter;
    EXPECT_EQ(plain, std::string("[") + c.plain_mid_range) << c.plain_mid_range;
  }
}

// Whole numbers of 1/1024 (the frequencies of a spectrum) and their negatives
// (its levels at the floor of -120 dB) against the standard library's
// shortest plain text: every one below 128, random ones up to 1e5 and those
// around the bounds, whatever way the writer takes.
TEST(JsonNumber, BinaryFractionsAsTheShortestPlainText) {
  std::vector<double> values;
  for (int n = 0; n < (1 << 17); ++n) values.push_back(n / 1024.0);
  std::mt19937_64 random(7);
  for (int i = 0; i < 100000; ++i) values.push_back(static_cast<double>(random() % 102400000) / 1024);
  for (double v : {99999.9990234375, 1e5, 1e5 + 1.0 / 1024, 0.0009765625, 1.0 / 2048, 23999.6337890625})
    values.push_back(v);
  for (int k = 0; k < 4000; ++k) values.push_back(k * (48000.0 / 262144));
  for (const double v : values) {
    for (const double value : {v, -v}) {
      char want[64];
      char got[max_json_number_chars];
      const char* want_end = std::to_chars(want, want + sizeof want, value, std::chars_format::fixed).ptr;
      const char* got_end = write_json_number(got, value, NumberNotation::PlainMidRange);
      ASSERT_EQ(std::string_view(got, static_cast<std::size_t>(got_end - got)),
                std::string_view(want, static_cast<std::size_t>(want_end - want)))
          << value;
    }
  }
}

// 32-bit values get the shortest text of their own precision.
TEST(JsonNumber, Float32) {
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
    std::string shorter, plain;
    append_json_number(shorter, c.value, NumberNotation::Shorter);
    append_json_number(plain, c.value, NumberNotation::PlainMidRange);
    EXPECT_EQ(shorter, c.shorter);
    EXPECT_EQ(plain, c.plain_mid_range);
  }
}

template <class Float>
Float read_back(const char* text) {
  if constexpr (sizeof(Float) == 4) {
    return std::strtof(text, nullptr);
  } else {
    return std::strtod(text, nullptr);
  }
}

// The fewest significant digits with which printf's correctly rounded %e
// text reads back to `value`: the length of the shortest text, found
// independently of the writer. (At a power of two the nearest text of some
// length may miss while another of that length reads back; callers skip
// those values.)
template <class Float>
int fewest_digits(Float value) {
  for (int digits = 1;; ++digits) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*e", digits - 1, static_cast<double>(value));
    if (read_back<Float>(text) == value) return digits;
  }
}

// Digits from the first to the last that is not zero: the zeros that end a
// whole number written plainly are not counted.
int significant_digits(const std::string& text) {
  const std::string mantissa = text.substr(0, text.find('e'));
  const std::size_t first = mantissa.find_first_of("123456789");
  if (first == std::string::npos) return 1;
  const std::size_t last = mantissa.find_last_of("123456789");
  int digits = 0;
  for (std::size_t i = first; i <= last; ++i) digits += mantissa[i] != '.';
  return digits;
}

// Random bit patterns of every magnitude: each text reads back to its value
// with the fewest digits, uses an exponent exactly outside 1e-4 .. 1e16 in
// the plain notation, and fits the room that writers keep for a number.
template <class Float, class Bits>
void check_random_values(std::uint64_t seed) {
  constexpr Bits fraction_mask = (Bits{1} << (std::numeric_limits<Float>::digits - 1)) - 1;
  std::mt19937_64 random(seed);
  for (int i = 0; i < 5000; ++i) {
    const Bits bits = static_cast<Bits>(random());
    Float value;
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) continue;
    const double magnitude = std::abs(static_cast<double>(value));
    for (NumberNotation notation : {NumberNotation::Shorter, NumberNotation::PlainMidRange}) {
      char text[max_json_number_chars];
      const std::string written(text, write_json_number(text, value, notation));
      ASSERT_EQ(read_back<Float>(written.c_str()), value) << written;
      ASSERT_LE(written.size(), 24u) << written;
      const bool exponent = written.find('e') != std::string::npos;
      if (notation == NumberNotation::PlainMidRange) {
        ASSERT_EQ(exponent, value != 0 && (magnitude < 1e-4 || magnitude >= 1e16)) << written;
      }
      // A whole number beyond the type's exact integers may be written
      // plainly with all its digits (the shorter notation's rule).
      const bool long_whole = !exponent && magnitude >= std::ldexp(1.0, std::numeric_limits<Float>::digits);
      if ((bits & fraction_mask) != 0 && !long_whole) {
        ASSERT_EQ(significant_digits(written), fewest_digits(value)) << written;
      }
    }
  }
}

TEST(JsonNumber, RandomValuesReadBackWithFewestDigits) {
  check_random_values<double, std::uint64_t>(1);
  check_random_values<float, std::uint32_t>(2);
}

}  // namespace
}  // namespace vibrel
