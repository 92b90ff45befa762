#pragma once
// What both hosts decide about a request before a command runs: who may ask,
// how large a body may be, and how a body becomes a command's arguments. Pure
// functions, so that a host only moves bytes and the rules are tested alone.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "shell/invocation.hpp"

namespace vibrel::shell {

// The largest body a host reads. The biggest legitimate bodies are a design's
// settings with an imported centre line or section, sent with every update:
// a settings file holds at most 16 MiB, so twice that leaves room for its
// JSON spelt out by the page.
inline constexpr std::uint64_t max_request_body_bytes = std::uint64_t{32} << 20;

// Where the desktop host serves the page and its commands.
inline constexpr std::string_view desktop_origin = "app://localhost/";

// A request a host answers itself, without running anything.
struct HttpRefusal {
  unsigned status;
  std::string text;  // plain text, shown as it stands

  bool operator==(const HttpRefusal&) const = default;
};

// The body's length as its headers announce it; nullopt when they announce
// none (a chunked body, or a web view's body read from a stream).
using AnnouncedLength = std::optional<std::uint64_t>;

// Refuses a body of `length` bytes over the limit.
Result<void, HttpRefusal> body_within_limit(std::uint64_t length);

// The deepest nesting a command's JSON body may have, the body itself
// counting as the first level. No argument needs more than a handful, and
// what reads a value (the JSON library's copy, comparison and printing among
// them) descends once per level: a deeper body is refused as it is read,
// before any of it is built.
inline constexpr int max_body_depth = 64;

// The arguments of `command` from its body: raw bytes for an octet stream,
// otherwise a JSON value (an empty body is an empty object). A body nested
// deeper than `max_body_depth` is refused, naming the argument it was in.
Result<CommandArgs, HttpRefusal> command_args(std::string_view command, std::string_view body,
                                              std::string_view content_type);

// A request to the loopback browser host, as its headers tell it.
struct BrowserRequest {
  std::string_view method;
  // The Host header; several are joined with ", ", as the headers list
  // them, so that a request carrying more than one names no host at all.
  std::optional<std::string_view> host;
  std::optional<std::string_view> header_token;  // X-Vibrel-Token
  std::optional<std::string_view> query_token;   // ?token=
  std::optional<std::string_view> cookie;        // the Cookie header
  AnnouncedLength body_length;
};

struct BrowserGrant {
  bool set_cookie = false;  // the token came in the address: later loads carry it as a cookie
};
using BrowserAccess = Result<BrowserGrant, HttpRefusal>;

// The browser host's access rule, decided from the headers alone, before any
// body is read: the Host header names the loopback address and the host's
// port (a foreign site resolving its own name to 127.0.0.1 gets nothing);
// commands (POST) carry the token in a header that a page of another origin
// cannot set; pages and files may carry it in the address or the cookie.
BrowserAccess browser_access(const BrowserRequest& request, std::string_view token, unsigned port);

// A request to the desktop host's own scheme.
struct DesktopRequest {
  std::string_view uri;
  std::string_view method;
  bool from_own_view = false;               // sent by a web view of this host
  std::optional<std::string_view> page_uri;  // the address the sending view shows
  AnnouncedLength body_length;
};

// What the desktop host serves: a file at `path`, or the command `command`.
struct DesktopTarget {
  std::string path;
  std::optional<std::string> command;
};

// The desktop host's access rule: only its own views, on its own origin; a
// command only from a page of that origin, under /ipc/. A body that announces
// no length is bounded by the host as it reads it.
Result<DesktopTarget, HttpRefusal> desktop_access(const DesktopRequest& request);

}  // namespace vibrel::shell
