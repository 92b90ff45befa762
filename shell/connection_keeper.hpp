#pragma once
// The browser host's connections. It accepts them itself rather than leaving
// it to the HTTP server, so that:
// - a failed accept (no file descriptor left) pauses accepting for a moment
//   and closes the longest-idle connection, instead of ending accepting for
//   good;
// - a connection idle between requests, or whose request has not all
//   arrived, is closed after a time-out, while one whose request is being
//   answered (a long command, the event stream) is kept;
// - the owner of a request being answered hears at once when its client
//   goes away, and the connection is shut unless the owner keeps it for the
//   answer: the server itself hears nothing from a client whose answer is
//   paused, and an event stream is paused until the next event;
// - at most a fixed number are kept: a new connection over the cap closes
//   the longest-idle one, or is itself closed when every one is busy. A
//   connection let go because its client has gone never counts.

#include <libsoup/soup.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace vibrel::shell {

class ConnectionKeeper {
 public:
  struct Limits {
    // Between requests, or from a request's first byte to its last one.
    std::chrono::milliseconds idle{30000};
    // A browser opens a handful per page; tests open several pages.
    std::size_t max_connections = 128;
    // How long accepting rests after an accept failed.
    std::chrono::milliseconds accept_pause{250};
  };

  // Called on the main loop with a request that is being answered when its
  // client has closed its end (it may still read, having only stopped
  // sending), reset the connection, or sent more behind it and then closed.
  // True lets the connection go at once: it is shut and no longer counts, as
  // for an answer that never ends. False keeps it until the answer has been
  // written.
  using ClientGone = std::function<bool(SoupServerMessage*)>;

  ConnectionKeeper(SoupServer* server, Limits limits, ClientGone client_gone = {});
  ~ConnectionKeeper();
  ConnectionKeeper(const ConnectionKeeper&) = delete;
  ConnectionKeeper& operator=(const ConnectionKeeper&) = delete;

  // Listens on 127.0.0.1 at a free port.
  Result<void> listen();
  unsigned port() const { return port_; }
  // Connections accepted and not yet closed.
  std::size_t open_connections() const;
  // The socket that carries `msg`, or null once it has closed: the server
  // does not tell it for a connection handed to it.
  GSocket* socket_of(SoupServerMessage* msg) const;
  // Takes the connection of `msg`, whose request has not been read beyond
  // its headers, from the server, writes `response` to it and ends it: the
  // rest of the request is never read. The connection stays open for a
  // moment, so that a client still sending can read the answer, then is
  // closed. `msg` may be gone when this returns.
  void answer_and_close(SoupServerMessage* msg, std::string_view response);

 private:
  struct Connection {
    GObject* stream;   // what the server reads; not owned, it holds it until it lets the connection go
    std::string peer;  // the client's address and port, which name it in the server's messages
    // The request that has arrived whole and is being answered, if any.
    SoupServerMessage* answering = nullptr;
    // Wakes when the client of `answering` closes its end or sends more.
    GSource* watch = nullptr;
    bool told_gone = false;  // the owner of `answering` has heard that its client left
    // Taken from the server by `answer_and_close`, and held open until the
    // connection is forgotten.
    GIOStream* taken = nullptr;
    std::optional<std::chrono::steady_clock::time_point> shut;  // when it was shut down
    std::chrono::steady_clock::time_point since;                // idle, or receiving a request, since
  };
  using Table = std::map<GSocket*, Connection>;  // each holds a reference to its socket

  static gboolean on_incoming(GSocket*, GIOCondition, gpointer self);
  static gboolean on_client_stirred(GSocket*, GIOCondition, gpointer self);
  static void on_stream_gone(gpointer self, GObject* stream);
  static void on_request_started(SoupServer*, SoupServerMessage*, gpointer self);
  static void on_request_read(SoupServer*, SoupServerMessage*, gpointer self);
  static void on_request_done(SoupServer*, SoupServerMessage*, gpointer self);

  void watch_incoming();
  bool accept_one();
  void take(GSocket* socket);
  bool shut_longest_idle();
  void shut(Connection& connection, GSocket* socket);
  void watch_client(Connection& connection, GSocket* socket);
  static void unwatch_client(Connection& connection);
  void client_left(Connection& connection, GSocket* socket);
  void drop_gone_clients();
  void sweep();
  Table::iterator forget(Table::iterator it);
  Table::iterator find(SoupServerMessage* msg);

  SoupServer* server_;
  const Limits limits_;
  const ClientGone client_gone_;
  GSocket* listener_ = nullptr;
  GSource* incoming_ = nullptr;
  guint sweep_timer_ = 0;
  guint resume_timer_ = 0;
  unsigned port_ = 0;
  Table connections_;
};

}  // namespace vibrel::shell
