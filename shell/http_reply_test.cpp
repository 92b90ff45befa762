#include "shell/http_reply.hpp"

#include <gtest/gtest.h>

#include <string_view>

namespace vibrel::shell {
namespace {

TEST(HttpReply, StatusAndTypeByKind) {
  struct Case {
    ReplyBody::Kind kind;
    unsigned status;
    std::string_view type;
  };
  for (const Case& c : {Case{ReplyBody::Kind::Json, 200, "application/json"},
                        Case{ReplyBody::Kind::Bytes, 200, "application/octet-stream"},
                        Case{ReplyBody::Kind::Error, 400, "text/plain; charset=utf-8"}}) {
    const HttpReply http = http_reply(c.kind);
    EXPECT_EQ(http.status, c.status);
    EXPECT_EQ(http.content_type, c.type);
  }
}

TEST(HttpReply, BytesOwnTheReplyBuffer) {
  std::string text(1 << 20, 'x');
  text[0] = '{';
  const char* buffer = text.data();
  GBytes* bytes = bytes_taking(std::move(text));
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  EXPECT_EQ(size, std::size_t{1} << 20);
  EXPECT_EQ(data, buffer);  // the reply's own buffer, not a copy
  EXPECT_EQ(data[0], '{');
  g_bytes_unref(bytes);  // frees it: the sanitizer builds see a leak or a double free
}

}  // namespace
}  // namespace vibrel::shell
