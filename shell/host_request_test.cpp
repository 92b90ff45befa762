/*
 * Table-driven tests of the request rules. Each case changes one field of a valid base request
 * through a `with` lambda. It then checks either the exact refusal, status and text alike, or what
 * was granted. The browser cases also pin the order of checks: host before method, and token
 * before body size. The argument cases cover the choice by content type, unreadable JSON, and the
 * depth bound on bodies nested 100,000 deep.
 */
#include "shell/host_request.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>

namespace vibrel::shell {
namespace {

// The token every granted request carries; the cookie strings below spell it out in full.
constexpr std::string_view token = "0123456789abcdef";
constexpr unsigned port = 4321;

// Built here rather than reused, so each expected refusal states its own status and text.
HttpRefusal forbidden(std::string text) { return {403, std::move(text)}; }

TEST(BrowserAccess, RefusesFromTheHeadersAlone) {
  // Fields in declaration order: method, Host, header token, query token, cookie, announced
  // length. The command passes by its header and the page by its query token.
  const BrowserRequest command{"POST", "127.0.0.1:4321", token, std::nullopt, std::nullopt, 2};
  const BrowserRequest page{"GET", "127.0.0.1:4321", std::nullopt, token, std::nullopt, 0};
  // The base is taken by value, so each case edits its own copy and both bases stay unchanged for
  // the cases after it.
  const auto with = [](BrowserRequest r, auto change) {
    change(r);
    return r;
  };
  struct Case {
    const char* what;
    BrowserRequest request;
    std::optional<HttpRefusal> refusal;
    // Checked only when access is granted; true only for pages whose token came in the address.
    bool set_cookie = false;
  };
  // The 1.9 GB case is refused for its missing token, not its size, because the token is checked
  // first. The limit 32 << 20 is 33554432, so one byte more is 33554433; 1 << 40 is 1099511627776.
  // The joined Host values fail even when both halves are right, since neither equals a single
  // host.
  const Case cases[] = {
      {"a command with the token in its header", command, std::nullopt},
      {"the same by the name localhost", with(command, [](auto& r) { r.host = "localhost:4321"; }), std::nullopt},
      {"a page with the token in its address", page, std::nullopt, true},
      {"a page with the token in its cookie",
       with(page, [](auto& r) { r.query_token = std::nullopt, r.cookie = "a=1; vibrel_token=0123456789abcdef"; }),
       std::nullopt},
      {"HEAD like GET", with(page, [](auto& r) { r.method = "HEAD"; }), std::nullopt, true},
      {"no Host header", with(command, [](auto& r) { r.host = std::nullopt; }), forbidden("hôte refusé")},
      {"a foreign name resolving to loopback", with(command, [](auto& r) { r.host = "evil.example:4321"; }),
       forbidden("hôte refusé")},
      {"another port", with(command, [](auto& r) { r.host = "127.0.0.1:4322"; }), forbidden("hôte refusé")},
      {"two Host headers, the last one right", with(command, [](auto& r) { r.host = "evil.example:4321, 127.0.0.1:4321"; }),
       forbidden("hôte refusé")},
      {"two Host headers, both right", with(command, [](auto& r) { r.host = "127.0.0.1:4321, 127.0.0.1:4321"; }),
       forbidden("hôte refusé")},
      {"a command without token", with(command, [](auto& r) { r.header_token = std::nullopt; }),
       forbidden("jeton absent ou faux")},
      {"a command with a wrong token", with(command, [](auto& r) { r.header_token = "0123456789abcdeF"; }),
       forbidden("jeton absent ou faux")},
      {"a command with a prefix of the token", with(command, [](auto& r) { r.header_token = "0123456789abcde"; }),
       forbidden("jeton absent ou faux")},
      {"a command with the token only in its address (another origin could forge it)",
       with(command, [](auto& r) { r.header_token = std::nullopt, r.query_token = token; }),
       forbidden("jeton absent ou faux")},
      {"a command with the token only in the cookie (sent by any origin's form)",
       with(command, [](auto& r) { r.header_token = std::nullopt, r.cookie = "vibrel_token=0123456789abcdef"; }),
       forbidden("jeton absent ou faux")},
      {"a page without token", with(page, [](auto& r) { r.query_token = std::nullopt; }),
       forbidden("jeton absent ou faux")},
      {"a page with a cookie of another name",
       with(page, [](auto& r) { r.query_token = std::nullopt, r.cookie = "xvibrel_token=0123456789abcdef"; }),
       forbidden("jeton absent ou faux")},
      {"a method the host does not serve", with(command, [](auto& r) { r.method = "PUT"; }),
       HttpRefusal{405, "méthode refusée"}},
      {"a foreign host before the method", with(command, [](auto& r) { r.method = "PUT", r.host = "x:4321"; }),
       forbidden("hôte refusé")},
      {"a chunked body, whose size is unknown before reading it",
       with(command, [](auto& r) { r.body_length = std::nullopt; }),
       HttpRefusal{411, "longueur du corps de la requête non annoncée"}},
      {"a body at the limit", with(command, [](auto& r) { r.body_length = max_request_body_bytes; }), std::nullopt},
      {"a body one byte over the limit", with(command, [](auto& r) { r.body_length = max_request_body_bytes + 1; }),
       HttpRefusal{413, "corps de la requête trop grand : 33554433 octets, au plus 33554432"}},
      {"a 1.9 GB upload without token: the token first",
       with(command, [](auto& r) { r.header_token = std::nullopt, r.body_length = 1'900'000'000; }),
       forbidden("jeton absent ou faux")},
      {"a page announcing a huge body", with(page, [](auto& r) { r.body_length = std::uint64_t{1} << 40; }),
       HttpRefusal{413, "corps de la requête trop grand : 1099511627776 octets, au plus 33554432"}},
  };
  for (const Case& c : cases) {
    const BrowserAccess access = browser_access(c.request, token, port);
    // ASSERT ends the test on a mismatch, so a refusal is never read as a grant below.
    ASSERT_EQ(access.ok(), !c.refusal) << c.what;
    if (c.refusal) {
      EXPECT_EQ(access.reason(), *c.refusal) << c.what;
    } else {
      EXPECT_EQ(access->set_cookie, c.set_cookie) << c.what;
    }
  }
}

TEST(DesktopAccess, OnlyItsOwnPagesOnItsOwnOrigin) {
  // Fields: uri, method, from_own_view, page_uri, body_length. The file's query and fragment must
  // not reach the target path.
  const DesktopRequest command{"app://localhost/ipc/update", "POST", true, "app://localhost/index.html", 10};
  const DesktopRequest file{"app://localhost/assets/a.js?v=1#x", "GET", true, "app://localhost/index.html", 0};
  const auto with = [](DesktopRequest r, auto change) {
    change(r);
    return r;
  };
  const HttpRefusal refused{403, "origine refusée"};
  struct Case {
    const char* what;
    DesktopRequest request;
    // Alternative 0 is DesktopTarget, so index() == 0 below means the case expects access.
    std::variant<DesktopTarget, HttpRefusal> expected;
  };
  const Case cases[] = {
      {"a command from the page", command, DesktopTarget{"/ipc/update", "update"}},
      {"a command whose body announces no length", with(command, [](auto& r) { r.body_length = std::nullopt; }),
       DesktopTarget{"/ipc/update", "update"}},
      {"a file, without query or fragment", file, DesktopTarget{"/assets/a.js", std::nullopt}},
      {"a view that is not one of the host's", with(file, [](auto& r) { r.from_own_view = false; }), refused},
      {"another scheme's address", with(file, [](auto& r) { r.uri = "app://elsewhere/index.html"; }), refused},
      {"a command from a page of another origin",
       with(command, [](auto& r) { r.page_uri = "https://example.org/"; }), refused},
      {"a command from a view showing no page", with(command, [](auto& r) { r.page_uri = std::nullopt; }), refused},
      {"a POST outside /ipc/", with(command, [](auto& r) { r.uri = "app://localhost/index.html"; }), refused},
      {"a body over the limit", with(command, [](auto& r) { r.body_length = max_request_body_bytes + 1; }),
       HttpRefusal{413, "corps de la requête trop grand : 33554433 octets, au plus 33554432"}},
  };
  for (const Case& c : cases) {
    const auto target = desktop_access(c.request);
    ASSERT_EQ(target.ok(), c.expected.index() == 0) << c.what;
    if (const auto* refusal = std::get_if<HttpRefusal>(&c.expected)) {
      EXPECT_EQ(target.reason(), *refusal) << c.what;
    } else {
      const auto& want = std::get<DesktopTarget>(c.expected);
      EXPECT_EQ(target->path, want.path) << c.what;
      EXPECT_EQ(target->command, want.command) << c.what;
    }
  }
}

TEST(CommandArgs, JsonOrRawBytesByContentType) {
  const auto json_of = [](std::string body, std::string_view type) {
    return std::get<nlohmann::json>(command_args("update", body, type).value());
  };
  EXPECT_EQ(json_of(R"({"a":[1,2]})", "application/json"), nlohmann::json::parse(R"({"a":[1,2]})"));
  EXPECT_EQ(json_of("", "application/json"), nlohmann::json::object());
  // An empty content type is not an octet stream, so the empty body still reads as an empty
  // object.
  EXPECT_EQ(json_of("", ""), nlohmann::json::object());
  // Any type but application/octet-stream is read as JSON: "3" under text/plain is the number 3.
  EXPECT_EQ(json_of("3", "text/plain"), nlohmann::json(3));

  // The length is given so the embedded NUL and the last byte stay in the string; raw bytes come
  // back exactly as sent.
  const std::string bytes("{\0\xff", 3);
  auto raw = command_args("update", bytes, "application/octet-stream");
  EXPECT_EQ(std::get<RawBytes>(raw.value()).data, bytes);

  // Each fails to parse: an unclosed object, a missing value, an incomplete literal, a stray byte,
  // and two values in one body.
  for (const char* unreadable : {"{", "{\"a\":}", "nul", "\xff", "{} {}"}) {
    EXPECT_EQ((command_args("update", unreadable, "application/json").reason()),
              (HttpRefusal{400, "corps JSON illisible"}))
        << unreadable;
  }
}

// Every argument kind with a value nested 100,000 deep: refused as the body
// is read, naming the argument, before any of it is built.
TEST(CommandArgs, ABodyNestedDeeperThanTheBoundIsRefusedNamingItsArgument) {
  const std::string deep = std::string(100000, '[') + "1" + std::string(100000, ']');
  // The same depth of objects, each under key "a": keys below the top level must not replace the
  // argument's name.
  const std::string objects = [] {
    std::string text;
    for (int i = 0; i < 100000; ++i) text += R"({"a":)";
    return text + "1" + std::string(100000, '}');
  }();
  const struct {
    const char* command;
    std::string body;
    const char* argument;
  } cases[] = {
      {"join_step", R"({"ids":[1,)" + deep + R"(],"reverse":false})", "ids"},
      {"join_step", R"({"ids":[1],"reverse":)" + deep + "}", "reverse"},
      {"update", R"({"params":{},"haveSound":)" + deep + R"(,"haveBode":""})", "haveSound"},
      {"update", R"({"params":)" + deep + R"(,"haveSound":"","haveBode":""})", "params"},
      {"update", R"({"params":{"length_mm":)" + deep + "}}", "params"},
      {"update", R"({"params":{"section_pts":[[1,2],)" + deep + "]}}", "params"},
      {"update", R"({"params":{"excluded":)" + deep + "}}", "params"},
      {"update", R"({"params":{"custom":{"e":)" + objects + "}}}", "params"},
      {"cut_plan", R"({"params":[)" + deep + "]}", "params"},
      {"save_params", R"({"params":{},"stamp":)" + deep + "}", "stamp"},
      {"update", R"({"params":{},"extra":)" + objects + "}", "extra"},
  };
  // The named argument is the top-level key whose value went too deep, even when later keys follow
  // it.
  for (const auto& c : cases) {
    EXPECT_EQ(command_args(c.command, c.body, "application/json").reason(),
              (HttpRefusal{400, fmt::format("invalid args `{}` for command `{}`: nested deeper than 64 levels",
                                            c.argument, c.command)}))
        << c.command << " " << c.argument;
  }
  // A body that is itself the deep array exceeds the bound before any key, so the French text
  // names no argument.
  EXPECT_EQ(command_args("update", deep, "application/json").reason(),
            (HttpRefusal{400, "corps JSON imbriqué sur plus de 64 niveaux"}));
  // The body counts as the first level: 64 levels are read, 65 refused.
  const auto nested = [](int levels) { return std::string(levels, '[') + std::string(levels, ']'); };
  // nested(64) opens its last array at depth 63, under the bound; nested(65) opens one at depth 64
  // and is refused.
  EXPECT_TRUE(command_args("update", nested(max_body_depth), "").ok());
  EXPECT_FALSE(command_args("update", nested(max_body_depth + 1), "").ok());
}

}  // namespace
}  // namespace vibrel::shell
