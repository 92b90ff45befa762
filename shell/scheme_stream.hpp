#pragma once
// The stream through which the desktop window reads a reply on the app
// scheme. WebKit reads it piece by piece and sends each piece to the web
// process in a message of its own; a message over 4 KiB travels in a shared
// memory mapping made, mapped and unmapped for it alone, which costs far more
// than the copy. The stream hands out pieces that fit inside one message.
//
// An ordinary stream answers each asynchronous read on the next turn of the
// main loop: a 1.4 MB reply then took some 350 turns, each one a poll of
// every source of the window and one lone message that woke the web process.
// This stream answers a run of reads inside the call that asks for them, so
// that a run of messages leaves at once and the web process takes them
// together; after each run the next read waits for the main loop, which
// bounds the stack of nested reads and lets the window's events through.

#include <gio/gio.h>

#include <cstddef>

namespace vibrel::shell {

// The most a read of the stream returns. WebKit's own header and the piece's
// identifiers take about 80 bytes of a 4 KiB message (pieces of 4016 bytes
// still fit, 4024 no longer do); 128 bytes leave room for a longer header.
inline constexpr std::size_t scheme_piece_bytes = 4096 - 128;

// How many reads in a row the stream answers inside the call (256 KiB):
// fewer leave the web process waking for small runs, more gain nothing
// measurable and hold the main loop longer.
inline constexpr std::size_t scheme_pieces_at_once = 64;

// A stream over `bytes` (a reference is taken) whose reads return at most
// scheme_piece_bytes each.
GInputStream* scheme_stream(GBytes* bytes);

}  // namespace vibrel::shell
