#include "base/json_writer.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace vibrel {
namespace {

// Points are written in one piece; they must still take their place among
// other elements, with the separators and nulls of any other number.
TEST(JsonWriter, PointsAmongOtherElements) {
  const double inf = std::numeric_limits<double>::infinity();
  JsonWriter w;
  w.begin_object().key("a").begin_array().point(0, 19998.779296875);
  w.reserve_points(3);
  w.point(-0.0, -120).point(std::nan(""), -inf).number(1e16).end_array();
  w.key("b").point(1e-5, 0.0001).key("c").begin_array().end_array().end_object();
  EXPECT_EQ(w.take(), R"({"a":[[0,19998.779296875],[-0,-120],[null,null],1e+16],"b":[1e-05,0.0001],"c":[]})");
}

// A list of numbers written at once: separators, nulls and the elements
// around it as for numbers written one by one.
TEST(JsonWriter, NumberListsAmongOtherElements) {
  using List = std::vector<double>;
  const double inf = std::numeric_limits<double>::infinity();
  JsonWriter w;
  w.begin_array().number(1).numbers(List{}).numbers(List{-0.0, std::nan(""), -inf, 1e-5, 0.1 + 0.2, -1.2345678901234567e-4});
  w.numbers(List{2.5}).begin_object().key("n").numbers(List{1e16, 7850}).end_object().end_array();
  EXPECT_EQ(w.take(), R"([1,[],[-0,null,null,1e-05,0.30000000000000004,-0.00012345678901234567],[2.5],{"n":[1e+16,7850]}])");
}

// A list written in pieces by writers of their own and joined reads as the
// same list written in one writer, whatever pieces are empty.
TEST(JsonWriter, ElementsOfPiecesJoinIntoOneList) {
  const auto piece = [](std::vector<double> xs) {
    JsonWriter w;
    w.begin_array();
    for (double x : xs) w.point(x, -x);
    return w.end_array().take();
  };
  JsonWriter joined;
  joined.begin_object().key("a").begin_array().elements(piece({})).elements(piece({1, 2.5}));
  joined.elements(piece({})).elements(piece({1e-5})).end_array().key("b").begin_array().number(0);
  joined.elements(piece({3})).end_array().key("c").begin_array().elements(piece({})).end_array().end_object();
  EXPECT_EQ(joined.take(), R"({"a":[[1,-1],[2.5,-2.5],[1e-05,-1e-05]],"b":[0,[3,-3]],"c":[]})");
}

// The pretty layout is the one settings files use: the library's own indented
// dump of the same document is the reference.
TEST(JsonWriter, PrettyLayoutMatchesTheIndentedDump) {
  JsonWriter w(JsonLayout::Pretty);
  w.begin_object().key("a").begin_array().point(1, 2.5).number(NAN).begin_object().end_object().end_array();
  w.key("b").begin_array().end_array().key("c").begin_object().key("d").string("é").end_object();
  w.key("e").raw("[\n    1\n  ]").key("f").numbers(std::vector<double>{1, 2}).end_object();
  const std::string text = w.take();
  EXPECT_EQ(text, nlohmann::ordered_json::parse(text).dump(2));
  EXPECT_EQ(text, "{\n  \"a\": [\n    [\n      1,\n      2.5\n    ],\n    null,\n    {}\n  ],\n  \"b\": [],\n"
                  "  \"c\": {\n    \"d\": \"é\"\n  },\n  \"e\": [\n    1\n  ],\n  \"f\": [\n    1,\n    2\n  ]\n}");
}

// Error texts and paths carry whatever bytes a file name or a system message
// holds, and settings texts whatever the page sent. What comes out must be
// JSON that a strict parser reads back to the text, with U+FFFD for each byte
// that starts no valid UTF-8 sequence. Replies, settings files and the report
// all escape here.
TEST(JsonWriter, StringsAreEscapedIntoValidJson) {
  using namespace std::string_literals;
  struct Case {
    std::string text;
    std::string json;  // as written
    std::string read;  // as a strict parser reads it back
  };
  const std::string fffd = "\xef\xbf\xbd";
  const Case cases[] = {
      {"", R"("")", ""},
      {R"(dossier "à part"\réglages.json)", R"("dossier \"à part\"\\réglages.json")", R"(dossier "à part"\réglages.json)"},
      {"ligne\nsuite\r\tfin", R"("ligne\nsuite\r\tfin")", "ligne\nsuite\r\tfin"},
      {"retour\barrière\fpage", R"("retour\barrière\fpage")", "retour\barrière\fpage"},
      {"a\x01z\x1f\x7f", R"("a\u0001z\u001f)" "\x7f\"", "a\x01z\x1f\x7f"},
      {"nul \0 au milieu"s, R"("nul \u0000 au milieu")", "nul \0 au milieu"s},
      {"é € 𝄞", "\"é € 𝄞\"", "é € 𝄞"},
      // The line and paragraph separators are valid in a JSON string as
      // they stand.
      {"a\u2028b\u2029c", "\"a\u2028b\u2029c\"", "a\u2028b\u2029c"},
      // A lone continuation byte, a byte that never occurs, an overlong
      // slash, a surrogate, and a sequence cut short before a quote and at
      // the end.
      {"r\x80glages", "\"r" + fffd + "glages\"", "r" + fffd + "glages"},
      {"\xff", "\"" + fffd + "\"", fffd},
      {"\xc0\xaf", "\"" + fffd + fffd + "\"", fffd + fffd},
      {"\xed\xa0\x80", "\"" + fffd + fffd + fffd + "\"", fffd + fffd + fffd},
      {"\xe2\x82\"\xc3", "\"" + fffd + fffd + "\\\"" + fffd + "\"", fffd + fffd + "\"" + fffd},
      {"\0\xfe"s, "\"\\u0000" + fffd + "\"", "\0"s + fffd},
  };
  for (const Case& c : cases) {
    JsonWriter w;
    w.begin_object().key(c.text).string(c.text).end_object();
    const std::string text = w.take();
    EXPECT_EQ(text, "{" + c.json + ":" + c.json + "}") << c.json;
    const nlohmann::json read = nlohmann::json::parse(text);
    ASSERT_EQ(read.size(), 1U) << c.json;
    EXPECT_EQ(read.begin().key(), c.read) << c.json;
    EXPECT_EQ(read.begin().value(), c.read) << c.json;
  }
  // Every control character, each escaped and read back as itself.
  for (int c = 0; c < 0x20; ++c) {
    const std::string text(1, static_cast<char>(c));
    JsonWriter w;
    w.string(text);
    EXPECT_EQ(nlohmann::json::parse(w.text()), text) << w.text();
    EXPECT_TRUE(std::ranges::none_of(w.text(), [](unsigned char b) { return b < 0x20; })) << c;
  }
}

}  // namespace
}  // namespace vibrel
