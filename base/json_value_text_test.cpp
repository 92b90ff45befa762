#include "base/json_value_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace vibrel {
namespace {

TEST(JsonValueText, NamesTheKindAndQuotesAShortFlatExcerpt) {
  using nlohmann::json;
  std::string accents;
  for (int i = 0; i < 5000; ++i) accents += "é";
  const std::string nested = std::string(100000, '[') + std::string(100000, ']');
  const struct {
    json value;
    std::string text;
  } cases[] = {
      {json(), "null"},
      {json(true), "boolean `true`"},
      {json(-1), "integer `-1`"},
      {json(18446744073709551615u), "integer `18446744073709551615`"},
      {json(1.5), "floating point `1.5`"},
      {json("abc"), "string \"abc\""},
      {json("a\"b\n"), "string \"a\\\"b\\n\""},
      // Invalid UTF-8 is shown, replaced, rather than refused.
      {json("x\xff"), "string \"x\xEF\xBF\xBD\""},
      // A long text is cut after 32 characters, never inside one.
      {json(std::string(32, 'a')), "string \"" + std::string(32, 'a') + "\""},
      {json(std::string(100000, 'a')), "string \"" + std::string(32, 'a') + "…\""},
      {json(accents), "string \"" + accents.substr(0, 64) + "…\""},
      {json::array({1, json::array({2})}), "sequence"},
      {json::object({{"a", 1}}), "map"},
      // However deep, a container is named by its kind alone.
      {json::parse(nested), "sequence"},
  };
  for (const auto& c : cases) EXPECT_EQ(json_value_text(c.value), c.text);
}

}  // namespace
}  // namespace vibrel
