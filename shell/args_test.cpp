/*
 * Tests the exact refusal texts, the in-order decoding that keeps only the first failure, the
 * rules for id lists, how short a quoted excerpt of a bad value stays, the refusal of a bytes
 * payload, and that a Reply delivers exactly one body. Each case builds an Invocation with
 * call_with and reads keys in a fixed order, so the order decides which key is refused.
 */
#include "shell/args.hpp"

#include <gtest/gtest.h>

#include "shell/refusals.hpp"

namespace vibrel::shell {
namespace {

// The Reply here discards whatever body it is given, and the window label is main.
Invocation call_with(std::string command, std::variant<nlohmann::json, RawBytes> args) {
  return Invocation{std::move(command), std::move(args), "main", Reply([](ReplyBody) {})};
}

TEST(Refusals, TextsAreExact) {
  EXPECT_EQ(missing_key_text("update", "haveBode"), "command update missing required key haveBode");
  EXPECT_EQ(invalid_args_text("ids", "join_step", "oops"), "invalid args `ids` for command `join_step`: oops");
  EXPECT_EQ(bytes_payload_text("motion", "params"),
            "command motion expected a value for key params but the IPC call used a bytes payload");
  EXPECT_EQ(not_found_text("Update"), "Command Update not found");
}

TEST(Args, DecodesInOrderAndStopsAtFirstFailure) {
  struct Case {
    const char* body;
    const char* error;  // empty: decodes
  };
  // Only the first missing key is named: with both keys absent, haveSound is refused and haveBode
  // is never looked at. A top-level array counts as missing keys, not as a wrong type.
  const Case cases[] = {
      {R"({"haveSound":"a","haveBode":""})", ""},
      {R"({"haveSound":"a"})", "command update missing required key haveBode"},
      {R"({})", "command update missing required key haveSound"},
      {R"({"haveSound":3,"haveBode":""})", "invalid args `haveSound` for command `update`: "},
      {R"([1,2])", "command update missing required key haveSound"},
  };
  for (const auto& c : cases) {
    auto call = call_with("update", nlohmann::json::parse(c.body));
    Args args(call);
    args.text("haveSound");
    args.text("haveBode");
    // The error column is matched as a prefix, because the text after the colon comes from the
    // value's excerpt.
    if (*c.error == '\0') {
      EXPECT_FALSE(args.failed()) << c.body;
    } else {
      ASSERT_TRUE(args.failed()) << c.body;
      EXPECT_TRUE(args.failure().text.starts_with(c.error)) << args.failure().text;
    }
  }
}

TEST(Args, IdsMustBeNonNegativeIntegers) {
  // 18446744073709551615 is the largest u64, so it must survive the unsigned path in ids.
  auto good = call_with("join_step", nlohmann::json::parse(R"({"ids":[3,0,18446744073709551615]})"));
  Args a(good);
  EXPECT_EQ(a.ids("ids"), (std::vector<std::uint64_t>{3, 0, 18446744073709551615u}));
  EXPECT_FALSE(a.failed());
  // A negative, a fraction and a string in place of the list all share this prefix; only the
  // wording after it differs.
  for (const char* body : {R"({"ids":[3,-1]})", R"({"ids":[1.5]})", R"({"ids":"3"})"}) {
    auto bad = call_with("join_step", nlohmann::json::parse(body));
    Args b(bad);
    b.ids("ids");
    ASSERT_TRUE(b.failed());
    EXPECT_TRUE(b.failure().text.starts_with("invalid args `ids` for command `join_step`: ")) << b.failure().text;
  }
}

// A refusal names the argument and the type it expected, and quotes at most
// a short, flat excerpt of what it got: never a whole value, however long or
// deep.
TEST(Args, RefusalsNameTheArgumentAndQuoteAShortFlatExcerpt) {
  // Sixty nested empty arrays: a refusal must still quote only the word sequence, not the nesting.
  const std::string deep = std::string(60, '[') + std::string(60, ']');
  // Long strings are quoted as their first 32 characters and an ellipsis, as in the 100000- and
  // 5000-character cases below.
  const std::string a32(32, 'a');
  struct Case {
    const char* command;
    nlohmann::json args;
    std::string error;
  };
  // Cases aimed at reverse give ids a valid list, since a refused ids would skip every later read.
  const Case cases[] = {
      {"join_step", {{"ids", nlohmann::json::parse("[1," + deep + "]")}, {"reverse", false}},
       "invalid args `ids` for command `join_step`: invalid type: sequence, expected u64"},
      {"join_step", {{"ids", {3, -1}}, {"reverse", false}},
       "invalid args `ids` for command `join_step`: invalid value: integer `-1`, expected u64"},
      {"join_step", {{"ids", {1.5}}, {"reverse", false}},
       "invalid args `ids` for command `join_step`: invalid type: floating point `1.5`, expected u64"},
      {"join_step", {{"ids", {std::string(100000, 'a')}}, {"reverse", false}},
       "invalid args `ids` for command `join_step`: invalid type: string \"" + a32 + "…\", expected u64"},
      {"join_step", {{"ids", {{"a", 1}}}, {"reverse", false}},
       "invalid args `ids` for command `join_step`: invalid type: map, expected a sequence"},
      {"join_step", {{"ids", {1}}, {"reverse", nlohmann::json::parse(deep)}},
       "invalid args `reverse` for command `join_step`: invalid type: sequence, expected a boolean"},
      {"join_step", {{"ids", {1}}, {"reverse", std::string(5000, 'x')}},
       "invalid args `reverse` for command `join_step`: invalid type: string \"" + std::string(32, 'x') +
           "…\", expected a boolean"},
      {"motion", {{"have", nlohmann::json::parse(deep)}},
       "invalid args `have` for command `motion`: invalid type: sequence, expected a string"},
  };
  for (const Case& c : cases) {
    auto call = call_with(c.command, c.args);
    Args args(call);
    if (std::string_view(c.command) == "join_step") {
      args.ids("ids");
      args.boolean("reverse");
    } else {
      args.text("have");
    }
    ASSERT_TRUE(args.failed()) << c.error;
    // Equality here, not a prefix, so the excerpt itself is pinned.
    EXPECT_EQ(args.failure().text, c.error);
  }
}

TEST(Args, BytesPayloadIsRefusedByKey) {
  // The refusal comes on the first key read and names that key.
  auto call = call_with("motion", RawBytes{"\x01\x02"});
  Args args(call);
  args.text("have");
  EXPECT_EQ(args.failure().text, "command motion expected a value for key have but the IPC call used a bytes payload");
}

TEST(Reply, AnsweredExactlyOnceAndNeverLost) {
  std::vector<ReplyBody> seen;
  {
    Reply reply([&](ReplyBody b) { seen.push_back(std::move(b)); });
    // The later reject is dropped: only the json body reaches the callback.
    reply.json("1");
    reply.reject({"late"});
  }
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].data, "1");
  seen.clear();
  { Reply dropped([&](ReplyBody b) { seen.push_back(std::move(b)); }); }
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].kind, ReplyBody::Kind::Error);
}

}  // namespace
}  // namespace vibrel::shell
