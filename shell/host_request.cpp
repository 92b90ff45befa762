/*
 * Decides from headers alone whether a host serves a request, and turns a command body into
 * arguments. Each function returns a value or an HttpRefusal carrying the status and text to
 * answer with. browser_access checks host, then method and token, then the announced length, so a
 * request without the token is refused before its size is judged. command_args parses JSON through
 * a callback that aborts on deep nesting and remembers which top-level argument was being read.
 */
#include "shell/host_request.hpp"

#include <fmt/format.h>

#include "shell/refusals.hpp"

namespace vibrel::shell {

namespace {

// Compares in a time that does not depend on where the texts first differ.
bool same_secret(std::string_view a, std::string_view b) {
  // A length mismatch returns at once. Equal lengths always run the whole loop, OR-ing every byte
  // difference into diff.
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

bool matches(std::optional<std::string_view> given, std::string_view token) {
  return given && same_secret(*given, token);
}

// Returns the value of the first item named exactly vibrel_token, after leading spaces: "a=1;
// vibrel_token=abc" gives "abc". "xvibrel_token=" does not match.
std::optional<std::string_view> cookie_token(std::optional<std::string_view> header) {
  if (!header) return std::nullopt;
  std::string_view rest = *header;
  constexpr std::string_view name = "vibrel_token=";
  while (!rest.empty()) {
    const auto end = rest.find(';');
    std::string_view item = rest.substr(0, end);
    while (item.starts_with(' ')) item.remove_prefix(1);
    if (item.starts_with(name)) return item.substr(name.size());
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return std::nullopt;
}

HttpRefusal forbidden(std::string_view text) { return {403, std::string(text)}; }

}  // namespace

Result<void, HttpRefusal> body_within_limit(std::uint64_t length) {
  if (length <= max_request_body_bytes) return {};
  return HttpRefusal{413,
                     fmt::format("corps de la requête trop grand : {} octets, au plus {}", length, max_request_body_bytes)};
}

Result<CommandArgs, HttpRefusal> command_args(std::string_view command, std::string_view body,
                                              std::string_view content_type) {
  if (content_type == "application/octet-stream") return CommandArgs{RawBytes{std::string(body)}};
  using Event = nlohmann::json::parse_event_t;
  // The argument whose value is being read: the last key of the outer object.
  std::string argument;
  struct TooDeep {};
  const auto bounded = [&argument](int depth, Event event, nlohmann::json& parsed) {
    // `depth` counts the levels around the value: 0 for the body itself.
    if (event == Event::key && depth == 1) argument = parsed.get<std::string>();
    // Throwing stops the parse at the first container opened at depth 64 or more, before the rest
    // is built.
    if ((event == Event::object_start || event == Event::array_start) && depth >= max_body_depth) throw TooDeep{};
    return true;
  };
  nlohmann::json parsed;
  try {
    // Exceptions are off, so a syntax error yields a discarded value, while TooDeep still escapes
    // from the callback.
    parsed = nlohmann::json::parse(body.empty() ? std::string_view("{}") : body, bounded, false);
  } catch (const TooDeep&) {
    // No top-level key was read yet, as for a body that is itself a deep array, so no argument can
    // be named.
    if (argument.empty()) return HttpRefusal{400, fmt::format("corps JSON imbriqué sur plus de {} niveaux", max_body_depth)};
    return HttpRefusal{400, invalid_args_text(argument, command, fmt::format("nested deeper than {} levels", max_body_depth))};
  }
  if (parsed.is_discarded()) return HttpRefusal{400, "corps JSON illisible"};
  return CommandArgs{std::move(parsed)};
}

BrowserAccess browser_access(const BrowserRequest& request, std::string_view token, unsigned port) {
  // Exact equality with a loopback spelling and this port; a joined pair of Host headers never
  // matches.
  const bool loopback = request.host && (*request.host == fmt::format("127.0.0.1:{}", port) ||
                                         *request.host == fmt::format("localhost:{}", port));
  if (!loopback) return forbidden("hôte refusé");
  const bool by_header = matches(request.header_token, token);
  const bool by_query = matches(request.query_token, token);
  const bool by_cookie = matches(cookie_token(request.cookie), token);
  if (request.method == "POST") {
    // Commands need the header: a page of another origin cannot set it.
    if (!by_header) return forbidden("jeton absent ou faux");
  } else if (request.method != "GET" && request.method != "HEAD") {
    return HttpRefusal{405, "méthode refusée"};
  } else if (!(by_header || by_query || by_cookie)) {
    return forbidden("jeton absent ou faux");
  }
  // A chunked body's size is known only once it has all been read.
  if (!request.body_length) return HttpRefusal{411, "longueur du corps de la requête non annoncée"};
  if (auto allowed = body_within_limit(*request.body_length); !allowed) return allowed.take_error();
  // Only a token from the query sets the cookie, for later loads.
  return BrowserGrant{by_query};
}

Result<DesktopTarget, HttpRefusal> desktop_access(const DesktopRequest& request) {
  if (!request.uri.starts_with(desktop_origin) || !request.from_own_view) return forbidden("origine refusée");
  std::string_view path = request.uri.substr(desktop_origin.size() - 1);
  path = path.substr(0, path.find_first_of("?#"));
  if (request.method != "POST") return DesktopTarget{std::string(path), std::nullopt};
  // Commands only from a page of the application itself.
  if (!request.page_uri || !request.page_uri->starts_with(desktop_origin) || !path.starts_with("/ipc/")) {
    return forbidden("origine refusée");
  }
  if (request.body_length) {
    if (auto allowed = body_within_limit(*request.body_length); !allowed) return allowed.take_error();
  }
  // Drops the five characters of "/ipc/": "/ipc/update" gives "update".
  return DesktopTarget{std::string(path), std::string(path.substr(5))};
}

}  // namespace vibrel::shell
