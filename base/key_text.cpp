/*
 * fmt's shortest round-trip text for a double, with ".0" appended when only a sign and digits
 * remain: 440 gives "440.0".
 */
#include "base/key_text.hpp"

#include <fmt/format.h>

namespace vibrel {

std::string key_number(double v) {
  std::string s = fmt::format("{}", v);
  if (s.find_first_not_of("-0123456789") == std::string::npos) s += ".0";
  return s;
}

}  // namespace vibrel
