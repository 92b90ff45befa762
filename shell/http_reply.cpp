/*
 * Maps each reply kind to its status and content type, writes whole refusal responses, and hands a
 * reply string to GBytes without a copy.
 */
#include "shell/http_reply.hpp"

#include <libsoup/soup.h>

#include <fmt/format.h>

namespace vibrel::shell {

HttpReply http_reply(ReplyBody::Kind kind) {
  switch (kind) {
    case ReplyBody::Kind::Json: return {200, "application/json"};
    case ReplyBody::Kind::Bytes: return {200, "application/octet-stream"};
    // Error, or any value outside the three kinds, answers 400 as plain text.
    case ReplyBody::Kind::Error: break;
  }
  return {400, "text/plain; charset=utf-8"};
}

std::string refusal_response(const HttpRefusal& refusal) {
  return fmt::format(
      "HTTP/1.1 {} {}\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: {}\r\n"
      "Cache-Control: no-store\r\nConnection: close\r\n\r\n{}",
      refusal.status, soup_status_get_phrase(refusal.status), refusal.text.size(), refusal.text);
}

GBytes* bytes_taking(std::string&& data) {
  // The heap string outlives this call; the free function deletes it with the last reference.
  auto* owned = new std::string(std::move(data));
  return g_bytes_new_with_free_func(owned->data(), owned->size(),
                                    [](gpointer text) { delete static_cast<std::string*>(text); }, owned);
}

}  // namespace vibrel::shell
