#include "shell/scheme_stream.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vibrel::shell {
namespace {

// WebKit's way of reading: asynchronous reads of 8 KiB on the main loop, each
// started from the previous one's callback, until one returns nothing.
struct Reader {
  GInputStream* stream;
  GMainLoop* loop;
  char buffer[8192];
  std::string read;
  std::vector<gssize> pieces;

  void next() {
    g_input_stream_read_async(stream, buffer, sizeof buffer, G_PRIORITY_DEFAULT, nullptr,
                              [](GObject* source, GAsyncResult* result, gpointer self) {
                                auto* r = static_cast<Reader*>(self);
                                const gssize n = g_input_stream_read_finish(G_INPUT_STREAM(source), result, nullptr);
                                r->pieces.push_back(n);
                                if (n <= 0) return g_main_loop_quit(r->loop);
                                r->read.append(r->buffer, static_cast<std::size_t>(n));
                                r->next();
                              },
                              this);
  }
};

TEST(SchemeStream, HandsOutEveryByteInOrderInPiecesThatFitOneMessage) {
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, scheme_piece_bytes, scheme_piece_bytes + 1,
                                 std::size_t{5} << 20}) {
    std::string reply(size, ' ');
    for (std::size_t i = 0; i < size; ++i) reply[i] = static_cast<char>('a' + i % 23);
    GBytes* bytes = g_bytes_new(reply.data(), reply.size());
    Reader reader{scheme_stream(bytes), g_main_loop_new(nullptr, FALSE), {}, {}, {}};
    g_bytes_unref(bytes);
    reader.next();
    g_main_loop_run(reader.loop);
    EXPECT_EQ(reader.read, reply) << size;
    ASSERT_FALSE(reader.pieces.empty());
    EXPECT_EQ(reader.pieces.back(), 0) << size;
    for (const gssize n : reader.pieces) EXPECT_LE(n, static_cast<gssize>(scheme_piece_bytes)) << size;
    EXPECT_EQ(reader.pieces.size(), (size + scheme_piece_bytes - 1) / scheme_piece_bytes + 1) << size;
    g_main_loop_unref(reader.loop);
    g_object_unref(reader.stream);
  }
}

}  // namespace
}  // namespace vibrel::shell
