#include "shell/http_reply.hpp"

namespace vibrel::shell {

HttpReply http_reply(ReplyBody::Kind kind) {
  switch (kind) {
    case ReplyBody::Kind::Json: return {200, "application/json"};
    case ReplyBody::Kind::Bytes: return {200, "application/octet-stream"};
    case ReplyBody::Kind::Error: break;
  }
  return {400, "text/plain; charset=utf-8"};
}

GBytes* bytes_taking(std::string&& data) {
  auto* owned = new std::string(std::move(data));
  return g_bytes_new_with_free_func(owned->data(), owned->size(),
                                    [](gpointer text) { delete static_cast<std::string*>(text); }, owned);
}

}  // namespace vibrel::shell
