#pragma once
// The failure about one instance of a STEP file: "#n : what", the form of
// every such message.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "base/result.hpp"

namespace vibrel {

inline Failure instance_error(std::uint64_t n, std::string_view what) {
  std::string text = "#";
  text += std::to_string(n);
  text += " : ";
  text += what;
  return Failure{std::move(text)};
}

}  // namespace vibrel
