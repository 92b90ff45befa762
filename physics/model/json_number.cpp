#include "physics/model/json_number.hpp"

#include <fmt/compile.h>
#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace vibrel {

namespace {

template <class Float>
char* write_number(char* out, Float value, NumberNotation notation) {
  if (!std::isfinite(value)) return std::copy_n("null", 4, out);
  if (notation == NumberNotation::Shorter) return std::to_chars(out, out + max_json_number_chars, value).ptr;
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
