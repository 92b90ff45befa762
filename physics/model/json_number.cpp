#include "physics/model/json_number.hpp"

#include <fmt/compile.h>
#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace vibrel {

namespace {

// Below 1e5, a whole number of 1/1024 has an exact decimal text of at most
// 5 + 10 significant digits. With at most 15, no other text of as many
// digits or fewer reads back to the same double (they differ from it by at
// least a unit of its last digit, more than half its spacing), so that exact
// text, without its trailing zeros, is the shortest. The frequencies of a
// spectrum are such numbers: written with integers, about three times as
// fast as by the general search.
constexpr double kBinaryFractionScale = 1024;
constexpr double kBinaryFractionBound = 1e5;
constexpr std::uint64_t kFractionDigits = 10;
constexpr std::uint64_t kTenToTheDigits = 10'000'000'000;  // 10^kFractionDigits
constexpr std::uint64_t kFiveToTheDigits = 9'765'625;       // 10^10 / 1024

bool is_short_binary_fraction(double value) {
  const double scaled = value * kBinaryFractionScale;  // exact: a power of two
  return !std::signbit(value) && value < kBinaryFractionBound && scaled == std::floor(scaled);
}

// `value` as its exact decimal text; is_short_binary_fraction(value) holds.
char* write_short_binary_fraction(char* out, double value) {
  const auto decimal = static_cast<std::uint64_t>(value * kBinaryFractionScale) * kFiveToTheDigits;
  out = std::to_chars(out, out + max_json_number_chars, decimal / kTenToTheDigits).ptr;
  std::uint64_t fraction = decimal % kTenToTheDigits;
  if (fraction == 0) return out;
  std::uint64_t digits = kFractionDigits;
  while (fraction % 10 == 0) {
    fraction /= 10;
    --digits;
  }
  *out++ = '.';
  for (std::uint64_t i = digits; i-- > 0;) {
    out[i] = static_cast<char>('0' + fraction % 10);
    fraction /= 10;
  }
  return out + digits;
}

template <class Float>
char* write_number(char* out, Float value, NumberNotation notation) {
  if (!std::isfinite(value)) return std::copy_n("null", 4, out);
  if (notation == NumberNotation::Shorter) return std::to_chars(out, out + max_json_number_chars, value).ptr;
  if constexpr (sizeof(Float) == sizeof(double)) {
    if (is_short_binary_fraction(value)) return write_short_binary_fraction(out, value);
  }
  // {fmt}'s default presentation is exactly this notation: the shortest
  // digits, plain for decimal exponents -4 to 15, else d.ddde±XX. Compiled
  // once here, since large replies write hundreds of thousands of numbers.
  return fmt::format_to(out, FMT_COMPILE("{}"), value);
}

template <class Float>
void append_number(std::string& out, Float value, NumberNotation notation) {
  char text[max_json_number_chars];
  out.append(text, write_number(text, value, notation));
}

}  // namespace

char* write_json_number(char* out, double value, NumberNotation notation) {
  return write_number(out, value, notation);
}

char* write_json_number(char* out, float value, NumberNotation notation) {
  return write_number(out, value, notation);
}

void append_json_number(std::string& out, double value, NumberNotation notation) {
  append_number(out, value, notation);
}

void append_json_number(std::string& out, float value, NumberNotation notation) {
  append_number(out, value, notation);
}

}  // namespace vibrel
