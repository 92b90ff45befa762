#pragma once
// How both hosts answer a command over HTTP: the status and content type of
// each kind of reply, and the reply's own buffer handed to the host's I/O
// without a copy.

#include <glib.h>

#include <string>

#include "shell/host_request.hpp"
#include "shell/reply.hpp"

namespace vibrel::shell {

struct HttpReply {
  unsigned status;
  const char* content_type;
};

HttpReply http_reply(ReplyBody::Kind kind);

// Bytes that own `data` and free it with the last reference.
GBytes* bytes_taking(std::string&& data);

// A whole HTTP/1.1 response that refuses a request, written by the host
// itself before the connection is closed: for a request refused from its
// headers whose body is not to be read.
std::string refusal_response(const HttpRefusal& refusal);

}  // namespace vibrel::shell
