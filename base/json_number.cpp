#include "base/json_number.hpp"

#include <fmt/compile.h>
#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

namespace vibrel {

namespace {

// Below 1e5, a whole number of 1/1024 has an exact decimal text of at most
// 5 + 10 significant digits. With at most 15, no other text of as many
// digits or fewer reads back to the same double (they differ from it by at
// least a unit of its last digit, more than half its spacing), so that exact
// text, without its trailing zeros, is the shortest. The frequencies of a
// spectrum are such numbers: written with integers, in half the time of the
// general search. So are most of its levels, the floor of -120 dB: a
// negative value is its magnitude's text after the sign, as in {fmt}.
constexpr double kBinaryFractionScale = 1024;
constexpr double kBinaryFractionBound = 1e5;
constexpr std::size_t kFractionDigits = 10;
constexpr std::uint64_t kTenToTheDigits = 10'000'000'000;  // 10^kFractionDigits
constexpr std::uint64_t kFiveToTheDigits = 9'765'625;       // 10^10 / 1024

// The number of 1/1024 in `magnitude`, when it is a whole number below 1e5 of them.
std::optional<std::uint64_t> short_binary_fraction(double magnitude) {
  if (!(magnitude < kBinaryFractionBound)) return std::nullopt;
  const double scaled = magnitude * kBinaryFractionScale;  // exact: a power of two
  const auto whole = static_cast<std::uint64_t>(scaled);
  if (static_cast<double>(whole) != scaled) return std::nullopt;
  return whole;
}

// The exact decimal text of `units` / 1024.
char* write_short_binary_fraction(char* out, std::uint64_t units) {
  const std::uint64_t decimal = units * kFiveToTheDigits;
  out = std::to_chars(out, out + max_json_number_chars, decimal / kTenToTheDigits).ptr;
  const std::uint64_t fraction = decimal % kTenToTheDigits;
  if (fraction == 0) return out;
  // All ten digits, as two halves of five in 32-bit arithmetic, then the
  // zeros that end them dropped: the last digit written is not zero.
  *out = '.';
  const std::uint32_t halves[2] = {static_cast<std::uint32_t>(fraction / 100'000),
                                   static_cast<std::uint32_t>(fraction % 100'000)};
  for (std::size_t h = 0; h < 2; ++h) {
    std::uint32_t half = halves[h];
    for (std::size_t i = 5; i-- > 0;) {
      out[1 + 5 * h + i] = static_cast<char>('0' + half % 10);
      half /= 10;
    }
  }
  char* end = out + 1 + kFractionDigits;
  while (end[-1] == '0') --end;
  return end;
}

template <class Float>
char* write_number(char* out, Float value, NumberNotation notation) {
  if (!std::isfinite(value)) return std::copy_n("null", 4, out);
  if (notation == NumberNotation::Shorter) return std::to_chars(out, out + max_json_number_chars, value).ptr;
  if constexpr (sizeof(Float) == sizeof(double)) {
    const bool negative = std::signbit(value);
    if (const auto units = short_binary_fraction(negative ? -value : value)) {
      *out = '-';  // kept only when negative
      return write_short_binary_fraction(out + negative, *units);
    }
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
