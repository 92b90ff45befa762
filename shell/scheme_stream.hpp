#pragma once
// The stream through which the desktop window reads a reply on the app
// scheme. WebKit reads it piece by piece and sends each piece to the web
// process in a message of its own; a message over 4 KiB travels in a shared
// memory mapping made, mapped and unmapped for it alone, which costs far more
// than the copy. The stream hands out pieces that fit inside one message.

#include <gio/gio.h>

#include <cstddef>

namespace vibrel::shell {

// The most a read of the stream returns: 4 KiB less room for the message's
// own header and the piece's identifiers.
inline constexpr std::size_t scheme_piece_bytes = 3584;

// A stream over `bytes` (a reference is taken) whose reads return at most
// scheme_piece_bytes each.
GInputStream* scheme_stream(GBytes* bytes);

}  // namespace vibrel::shell
