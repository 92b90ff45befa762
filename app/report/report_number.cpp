#include "app/report/report_number.hpp"

#include <fmt/format.h>

namespace vibrel {

std::string fixed_text(double v, int decimals) { return fmt::format("{:.{}f}", v, decimals); }

std::string signed_whole_text(double v) { return fmt::format("{:+.0f}", v); }

std::string exponent_text(double v, int decimals) {
  std::string text = fmt::format("{:.{}e}", v, decimals);
  const std::size_t e = text.find('e');
  if (e == std::string::npos) return text;  // inf, nan
  // {fmt} writes at least two exponent digits and a plus sign: "2.5e-04".
  std::size_t digits = e + 1;
  std::string sign;
  if (text[digits] == '-') sign = "-";
  if (text[digits] == '-' || text[digits] == '+') ++digits;
  while (digits + 1 < text.size() && text[digits] == '0') ++digits;
  return text.substr(0, e + 1) + sign + text.substr(digits);
}

}  // namespace vibrel
