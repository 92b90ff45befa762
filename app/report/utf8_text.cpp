/*
 * Converts between UTF-8 bytes and Unicode scalar values and tests for Unicode white space.
 * decode_utf8 reads one sequence at a time: the lead byte gives the length and the smallest legal
 * value, then continuation bytes are folded in six bits at a time. Any truncated, overlong,
 * surrogate or out-of-range sequence becomes a single U+FFFD, and decoding resumes at the first
 * byte not consumed. encode_utf8 picks one to four bytes from the value's size. is_white_space
 * tests a fixed list of code points and ranges.
 */
#include "app/report/utf8_text.hpp"

#include <cstdint>

namespace vibrel {

std::u32string decode_utf8(std::string_view text) {
  std::u32string out;
  // The input's byte count is an upper bound on the decoded length, so out never reallocates.
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<std::uint8_t>(text[i]);
    int extra = 0;
    char32_t c = 0;
    char32_t smallest = 0;  // below it the sequence is overlong
    if (lead < 0x80) {
      c = lead;
    } else if (lead >= 0xC2 && lead < 0xE0) {
      extra = 1, c = lead & 0x1F, smallest = 0x80;
    } else if (lead >= 0xE0 && lead < 0xF0) {
      extra = 2, c = lead & 0x0F, smallest = 0x800;
    } else if (lead >= 0xF0 && lead < 0xF5) {
      extra = 3, c = lead & 0x07, smallest = 0x10000;
    } else {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    // The loop stops at the first byte that is not a continuation, and that byte starts the next
    // sequence; "\xE2\x82A" gives U+FFFD then 'A'.
    for (; j < text.size() && j <= i + static_cast<std::size_t>(extra); ++j) {
      const auto b = static_cast<std::uint8_t>(text[j]);
      if ((b & 0xC0) != 0x80) break;
      c = (c << 6) | (b & 0x3F);
    }
    const bool whole = j == i + 1 + static_cast<std::size_t>(extra);
    // For example, E0 80 AF folds to 0x2F, below 0x800, so the sequence is overlong. ED A0 80
    // folds to 0xD800, a surrogate. Both become U+FFFD.
    const bool scalar = c >= smallest && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
    out.push_back(whole && scalar ? c : U'\uFFFD');
    // Every byte read is consumed even when the sequence is rejected, so one bad sequence gives
    // exactly one replacement.
    i = j;
  }
  return out;
}

std::string encode_utf8(std::u32string_view text) {
  std::string out;
  // The value count is a lower bound on the byte count.
  out.reserve(text.size());
  for (char32_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      // For example, é is U+00E9, which is below 0x800 and becomes C3 A9: 0xC0 combined with 0xE9
      // >> 6 gives 0xC3, and 0x80 combined with 0x29 gives 0xA9.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace vibrel
