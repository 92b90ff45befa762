#include "app/report/utf8_text.hpp"

#include <gtest/gtest.h>

namespace vibrel {
namespace {

TEST(Utf8Text, DecodesScalarValuesAndReplacesMalformedSequences) {
  struct Case {
    std::string_view bytes;
    std::u32string want;
  };
  const Case cases[] = {
      {"aé€𝄞", U"aé€𝄞"},
      {"\xC3", U"\uFFFD"},                  // truncated at the end
      {"\xE2\x82" "A", U"\uFFFDA"},        // truncated before an ASCII letter
      {"\xC0\xAF", U"\uFFFD\uFFFD"},       // an overlong "/" is not read as "/"
      {"\xE0\x80\xAF", U"\uFFFD"},         // overlong three-byte form
      {"\xED\xA0\x80", U"\uFFFD"},         // a surrogate
      {"\xF4\x90\x80\x80", U"\uFFFD"},     // beyond U+10FFFF
      {"\xFF" "b", U"\uFFFDb"},
  };
  for (const Case& c : cases) EXPECT_EQ(decode_utf8(c.bytes), c.want) << c.bytes;
  EXPECT_EQ(encode_utf8(U"aé€𝄞 ⁻"), "aé€𝄞 ⁻");
}

}  // namespace
}  // namespace vibrel
