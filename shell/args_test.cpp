#include "shell/args.hpp"

#include <gtest/gtest.h>

#include "shell/refusals.hpp"

namespace vibrel::shell {
namespace {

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
    if (*c.error == '\0') {
      EXPECT_FALSE(args.failed()) << c.body;
    } else {
      ASSERT_TRUE(args.failed()) << c.body;
      EXPECT_TRUE(args.error().starts_with(c.error)) << args.error();
    }
  }
}

TEST(Args, IdsMustBeNonNegativeIntegers) {
  auto good = call_with("join_step", nlohmann::json::parse(R"({"ids":[3,0,18446744073709551615]})"));
  Args a(good);
  EXPECT_EQ(a.ids("ids"), (std::vector<std::uint64_t>{3, 0, 18446744073709551615u}));
  EXPECT_FALSE(a.failed());
  for (const char* body : {R"({"ids":[3,-1]})", R"({"ids":[1.5]})", R"({"ids":"3"})"}) {
    auto bad = call_with("join_step", nlohmann::json::parse(body));
    Args b(bad);
    b.ids("ids");
    ASSERT_TRUE(b.failed());
    EXPECT_TRUE(b.error().starts_with("invalid args `ids` for command `join_step`: ")) << b.error();
  }
}

TEST(Args, BytesPayloadIsRefusedByKey) {
  auto call = call_with("motion", RawBytes{"\x01\x02"});
  Args args(call);
  args.text("have");
  EXPECT_EQ(args.error(), "command motion expected a value for key have but the IPC call used a bytes payload");
}

TEST(Reply, AnsweredExactlyOnceAndNeverLost) {
  std::vector<ReplyBody> seen;
  {
    Reply reply([&](ReplyBody b) { seen.push_back(std::move(b)); });
    reply.json("1");
    reply.fail("late");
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
