/*
 * Defines two GObject types at first use: a memory input stream whose reads return at most
 * scheme_piece_bytes, and a bare async result that carries the count of a read answered inline.
 * read_piece_async answers reads inside the caller's call while fewer than scheme_pieces_at_once
 * are nested. At that depth it hands the read to the parent class, which answers on a later
 * main-loop turn. read_piece_finish tells the two kinds of result apart by type.
 */
#include "shell/scheme_stream.hpp"

#include <algorithm>

namespace vibrel::shell {

namespace {

// The parent instance comes first so the stream casts to and from the GLib types; nested starts at
// zero because GObject instances are zero-filled.
struct PieceStream {
  GMemoryInputStream parent;
  std::size_t nested;  // reads being answered inside the call, one inside the other
};

struct PieceStreamClass {
  GMemoryInputStreamClass parent;
};

// The result of a read answered inside the call: the count it returned.
struct PieceResult {
  GObject parent;
  GObject* stream;  // a reference
  gpointer user_data;
  gssize count;
};

struct PieceResultClass {
  GObjectClass parent;
};

// Parent class vtables, set in the class initialisers before the first object of either type
// exists.
GInputStreamClass* memory_stream_class = nullptr;
GObjectClass* object_class = nullptr;

PieceResult* piece_result(GAsyncResult* result) { return reinterpret_cast<PieceResult*>(result); }

GType piece_result_type() {
  static const GType type = [] {
    const GType registered = g_type_register_static_simple(
        G_TYPE_OBJECT, "VibrelSchemePiece", sizeof(PieceResultClass),
        [](gpointer klass, gpointer) {
          object_class = G_OBJECT_CLASS(g_type_class_peek_parent(klass));
          // The result holds a reference to its stream, released here before chaining up.
          G_OBJECT_CLASS(klass)->finalize = [](GObject* object) {
            g_object_unref(reinterpret_cast<PieceResult*>(object)->stream);
            object_class->finalize(object);
          };
        },
        sizeof(PieceResult), nullptr, GTypeFlags(0));
    static const GInterfaceInfo as_result{
        [](gpointer iface, gpointer) {
          auto* result = static_cast<GAsyncResultIface*>(iface);
          result->get_user_data = [](GAsyncResult* r) { return piece_result(r)->user_data; };
          result->get_source_object = [](GAsyncResult* r) { return G_OBJECT(g_object_ref(piece_result(r)->stream)); };
          // Results are never tagged, so a caller checking a source tag finds no match.
          result->is_tagged = [](GAsyncResult*, gpointer) -> gboolean { return FALSE; };
        },
        nullptr, nullptr};
    g_type_add_interface_static(registered, G_TYPE_ASYNC_RESULT, &as_result);
    return registered;
  }();
  return type;
}

// The asynchronous reads of a pollable stream, which WebKit uses, come here too.
gssize read_piece(GInputStream* stream, void* buffer, gsize count, GCancellable* cancellable, GError** error) {
  return memory_stream_class->read_fn(stream, buffer, std::min<gsize>(count, scheme_piece_bytes), cancellable, error);
}

void read_piece_async(GInputStream* stream, void* buffer, gsize count, int priority, GCancellable* cancellable,
                      GAsyncReadyCallback callback, gpointer user_data) {
  auto* self = reinterpret_cast<PieceStream*>(stream);
  // A cancelled read is the parent's to report, on the next turn as usual.
  if (self->nested == scheme_pieces_at_once || g_cancellable_is_cancelled(cancellable)) {
    return memory_stream_class->read_async(stream, buffer, count, priority, cancellable, callback, user_data);
  }
  auto* result = static_cast<PieceResult*>(g_object_new(piece_result_type(), nullptr));
  result->stream = G_OBJECT(g_object_ref(stream));  // the reader may drop the stream in its callback
  result->user_data = user_data;
  result->count = read_piece(stream, buffer, count, cancellable, nullptr);  // reads from memory never fail
  // The depth is raised around the callback because the reader starts its next read from inside
  // it.
  ++self->nested;
  callback(G_OBJECT(stream), G_ASYNC_RESULT(result), user_data);
  --self->nested;
  g_object_unref(result);
}

gssize read_piece_finish(GInputStream* stream, GAsyncResult* result, GError** error) {
  // Inline results are recognised by their type; any other result came from the parent's deferred
  // path, cancellation errors included.
  if (G_TYPE_CHECK_INSTANCE_TYPE(result, piece_result_type())) return piece_result(result)->count;
  return memory_stream_class->read_finish(stream, result, error);
}

GType piece_stream_type() {
  static const GType type = [] {
    return g_type_register_static_simple(
        G_TYPE_MEMORY_INPUT_STREAM, "VibrelSchemeStream", sizeof(PieceStreamClass),
        [](gpointer klass, gpointer) {
          memory_stream_class = G_INPUT_STREAM_CLASS(g_type_class_peek_parent(klass));
          G_INPUT_STREAM_CLASS(klass)->read_fn = read_piece;
          G_INPUT_STREAM_CLASS(klass)->read_async = read_piece_async;
          G_INPUT_STREAM_CLASS(klass)->read_finish = read_piece_finish;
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
