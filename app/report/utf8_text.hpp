#pragma once
// UTF-8 text as Unicode scalar values and back, for measuring, wrapping and
// encoding the report's texts.

#include <string>
#include <string_view>

namespace vibrel {

// Each malformed or truncated sequence becomes U+FFFD.
std::u32string decode_utf8(std::string_view text);
std::string encode_utf8(std::u32string_view text);

// Unicode's White_Space property.
bool is_white_space(char32_t c);

}  // namespace vibrel
