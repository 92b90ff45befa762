#pragma once
// Text from outside (file names, file contents, system messages) made fit for
// JSON and the page, which take UTF-8 only. A NUL byte is a character like
// any other.

#include <string>
#include <string_view>

namespace vibrel {

bool is_valid_utf8(std::string_view bytes);

// The text with every byte that starts no valid UTF-8 sequence replaced by
// U+FFFD; valid text comes back unchanged.
std::string valid_utf8(std::string bytes);

}  // namespace vibrel
