#include "physics/model/json_number.hpp"

#include <charconv>
#include <cmath>
#include <string_view>

namespace vibrel {

namespace {

// Lays out the shortest digits of std::to_chars' scientific form
// ("-d.ddde+XX") plainly when the exponent is in -4 .. 15.
void append_plain_mid_range(std::string& out, std::string_view scientific) {
  const std::size_t e = scientific.find('e');
  int exponent = 0;
  std::from_chars(scientific.data() + e + 2, scientific.data() + scientific.size(), exponent);
  if (scientific[e + 1] == '-') exponent = -exponent;
  if (exponent < -4 || exponent >= 16) {
    out += scientific;
    return;
  }
  std::string_view mantissa = scientific.substr(0, e);
  if (mantissa.front() == '-') {
    out += '-';
    mantissa.remove_prefix(1);
  }
  // The digits without the point after the first.
  const char lead = mantissa.front();
  const std::string_view rest = mantissa.size() > 2 ? mantissa.substr(2) : std::string_view();
  if (exponent < 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-exponent - 1), '0');
    out += lead;
    out += rest;
    return;
  }
  const std::size_t whole = static_cast<std::size_t>(exponent);  // digits after the lead before the point
  out += lead;
  if (rest.size() <= whole) {
    out += rest;
    out.append(whole - rest.size(), '0');
  } else {
    out += rest.substr(0, whole);
    out += '.';
    out += rest.substr(whole);
  }
}

template <class Float>
void append_number(std::string& out, Float value, NumberNotation notation) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  char buffer[32];
  if (notation == NumberNotation::Shorter) {
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
  } else {
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    append_plain_mid_range(out, std::string_view(buffer, result.ptr));
  }
}

}  // namespace

void append_json_number(std::string& out, double value, NumberNotation notation) {
  append_number(out, value, notation);
}

void append_json_number(std::string& out, float value, NumberNotation notation) {
  append_number(out, value, notation);
}

}  // namespace vibrel
