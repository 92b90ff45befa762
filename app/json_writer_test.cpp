#include "app/json_writer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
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

}  // namespace
}  // namespace vibrel
