/*
 * Describes a JSON value for a refusal message. Scalars show their kind and value. Strings are
 * quoted from an excerpt of at most 32 characters. Arrays and objects are named by kind alone, so
 * nested depth costs nothing.
 */
#include "base/json_value_text.hpp"

#include <fmt/format.h>

#include <cstdint>

namespace vibrel {

namespace {

constexpr std::size_t kExcerptCharacters = 32;

// A UTF-8 continuation byte has 10 as its top two bits; skipping such bytes keeps every cut
// between whole characters.
bool continues_character(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

std::string text_excerpt(std::string_view text) {
  std::size_t end = 0;
  // Each pass moves end past one lead byte and its continuation bytes. When 32 characters are
  // counted and text remains, it is cut there: 5000 two-byte "é" are cut after 64 bytes.
  for (std::size_t characters = 0; end < text.size(); ++characters) {
    if (characters == kExcerptCharacters) return std::string(text.substr(0, end)) + "…";
    do {
      ++end;
    } while (end < text.size() && continues_character(text[end]));
  }
  // Text of 32 characters or fewer is returned whole, with no ellipsis.
  return std::string(text);
}

std::string json_value_text(const nlohmann::json& value) {
  using nlohmann::json;
  switch (value.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return fmt::format("boolean `{}`", value.get<bool>());
    case json::value_t::number_integer: return fmt::format("integer `{}`", value.get<std::int64_t>());
    case json::value_t::number_unsigned: return fmt::format("integer `{}`", value.get<std::uint64_t>());
    case json::value_t::number_float: return fmt::format("floating point `{}`", value.get<double>());
    case json::value_t::string:
      // The library's escaping; invalid UTF-8 becomes U+FFFD instead of failing.
      return "string " + json(text_excerpt(value.get_ref<const std::string&>()))
                             .dump(-1, ' ', false, json::error_handler_t::replace);
    case json::value_t::array: return "sequence";
    case json::value_t::object: return "map";
    default: return "value";
  }
}

}  // namespace vibrel
