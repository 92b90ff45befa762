#include "shell/scheme_stream.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vibrel::shell {
namespace {

// WebKit's way of reading: asynchronous reads of 8 KiB on the main loop, each
// started from the previous one's callback, until one returns nothing; the
// stream is dropped inside that last callback.
struct Reader {
  GInputStream* stream;
  GMainLoop* loop;
  char buffer[8192];
  std::string read;
  std::vector<gssize> pieces;
  int inside = 0;           // calls to read_async not yet returned
  int deepest = 0;          // the most of them under one callback
  std::size_t on_turns = 0;  // callbacks that came from the main loop

  void next() {
    ++inside;
    g_input_stream_read_async(stream, buffer, sizeof buffer, G_PRIORITY_DEFAULT, nullptr,
                              [](GObject* source, GAsyncResult* result, gpointer self) {
                                auto* r = static_cast<Reader*>(self);
                                r->deepest = std::max(r->deepest, r->inside);
                                if (r->inside == 0) ++r->on_turns;
                                const gssize n = g_input_stream_read_finish(G_INPUT_STREAM(source), result, nullptr);
                                r->pieces.push_back(n);
                                if (n <= 0) {
                                  g_clear_object(&r->stream);
                                  return g_main_loop_quit(r->loop);
                                }
                                r->read.append(r->buffer, static_cast<std::size_t>(n));
                                r->next();
                              },
                              this);
    --inside;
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
    if (reader.stream) g_main_loop_run(reader.loop);  // a short reply is read within the first call
    EXPECT_EQ(reader.read, reply) << size;
    ASSERT_FALSE(reader.pieces.empty());
    EXPECT_EQ(reader.pieces.back(), 0) << size;
    for (const gssize n : reader.pieces) EXPECT_LE(n, static_cast<gssize>(scheme_piece_bytes)) << size;
    const std::size_t reads = (size + scheme_piece_bytes - 1) / scheme_piece_bytes + 1;
    EXPECT_EQ(reader.pieces.size(), reads) << size;
    // Runs of reads answered at once, never deeper than the bound, with a
    // turn of the main loop between runs.
    EXPECT_LE(reader.deepest, static_cast<int>(scheme_pieces_at_once)) << size;
    EXPECT_EQ(reader.on_turns, reads / (scheme_pieces_at_once + 1)) << size;
    g_main_loop_unref(reader.loop);
  }
}

TEST(SchemeStream, ReportsACancelledReadOnTheMainLoop) {
  GBytes* bytes = g_bytes_new_static("reply", 5);
  GInputStream* stream = scheme_stream(bytes);
  g_bytes_unref(bytes);
  GCancellable* cancellable = g_cancellable_new();
  g_cancellable_cancel(cancellable);
  struct Outcome {
    GMainLoop* loop;
    gssize n;
    GError* error;
  } outcome{g_main_loop_new(nullptr, FALSE), 1, nullptr};
  char buffer[16];
  g_input_stream_read_async(stream, buffer, sizeof buffer, G_PRIORITY_DEFAULT, cancellable,
                            [](GObject* source, GAsyncResult* result, gpointer data) {
                              auto* o = static_cast<Outcome*>(data);
                              o->n = g_input_stream_read_finish(G_INPUT_STREAM(source), result, &o->error);
                              g_main_loop_quit(o->loop);
                            },
                            &outcome);
  g_main_loop_run(outcome.loop);
  EXPECT_EQ(outcome.n, -1);
  EXPECT_TRUE(g_error_matches(outcome.error, G_IO_ERROR, G_IO_ERROR_CANCELLED));
  g_clear_error(&outcome.error);
  g_main_loop_unref(outcome.loop);
  g_object_unref(cancellable);
  g_object_unref(stream);
}

}  // namespace
}  // namespace vibrel::shell
