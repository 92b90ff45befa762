#include "shell/scheme_stream.hpp"

#include <algorithm>

namespace vibrel::shell {

namespace {

struct PieceStream {
  GMemoryInputStream parent;
};

struct PieceStreamClass {
  GMemoryInputStreamClass parent;
};

GInputStreamClass* memory_stream_class = nullptr;

// The asynchronous reads of a pollable stream, which WebKit uses, come here too.
gssize read_piece(GInputStream* stream, void* buffer, gsize count, GCancellable* cancellable, GError** error) {
  return memory_stream_class->read_fn(stream, buffer, std::min<gsize>(count, scheme_piece_bytes), cancellable, error);
}

GType piece_stream_type() {
  static const GType type = [] {
    return g_type_register_static_simple(
        G_TYPE_MEMORY_INPUT_STREAM, "VibrelSchemeStream", sizeof(PieceStreamClass),
        [](gpointer klass, gpointer) {
          memory_stream_class = G_INPUT_STREAM_CLASS(g_type_class_peek_parent(klass));
          G_INPUT_STREAM_CLASS(klass)->read_fn = read_piece;
        },
        sizeof(PieceStream), nullptr, GTypeFlags(0));
  }();
  return type;
}

}  // namespace

GInputStream* scheme_stream(GBytes* bytes) {
  auto* stream = G_MEMORY_INPUT_STREAM(g_object_new(piece_stream_type(), nullptr));
  g_memory_input_stream_add_bytes(stream, bytes);
  return G_INPUT_STREAM(stream);
}

}  // namespace vibrel::shell
