#include "shell/connection_keeper.hpp"

#include <gio/gunixsocketaddress.h>
#include <glib/gstdio.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <utility>

namespace vibrel::shell {

namespace {

using Clock = std::chrono::steady_clock;

// A shut-down connection that the server has not let go of after this long
// is closed here: the server does not watch a connection kept open between
// requests, and would otherwise hold its descriptor for good.
constexpr auto shut_grace = std::chrono::milliseconds(100);
// How long a connection answered and closed by the keeper itself stays open,
// unread, after its answer: time for the client, which may be busy sending
// its body, to read the answer before the connection is reset.
constexpr auto answer_linger = std::chrono::seconds(1);

// The server keeps a connection open between requests only while it has a
// listening socket of its own. It gets one that nobody can reach: a local
// socket whose name is removed at once. Every real connection still comes
// through this keeper.
Result<void> give_server_unreachable_listener(SoupServer* server) {
  GError* error = nullptr;
  char* folder = g_dir_make_tmp("vibrel-XXXXXX", &error);
  if (!folder) {
    auto failure = Result<void>::failure(error->message);
    g_error_free(error);
    return failure;
  }
  const std::string path = std::string(folder) + "/listener";
  GSocket* socket = g_socket_new(G_SOCKET_FAMILY_UNIX, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_DEFAULT, &error);
  GSocketAddress* address = g_unix_socket_address_new(path.c_str());
  const bool ok = socket && g_socket_bind(socket, address, FALSE, &error) && g_socket_listen(socket, &error) &&
                  soup_server_listen_socket(server, socket, SoupServerListenOptions(0), &error);
  g_object_unref(address);
  if (socket) g_object_unref(socket);
  g_unlink(path.c_str());
  g_rmdir(folder);
  g_free(folder);
  if (ok) return {};
  auto failure = Result<void>::failure(error ? error->message : "listen");
  if (error) g_error_free(error);
  return failure;
}

// Whether the client at the other end of `socket` has closed or reset its
// end. Asked of the system rather than read from the socket: bytes that the
// client sent before closing belong to the server, which has not read them
// yet, and would hide the close from a read.
bool client_has_gone(GSocket* socket) {
  tcp_info info{};
  socklen_t size = sizeof info;
  if (getsockopt(g_socket_get_fd(socket), IPPROTO_TCP, TCP_INFO, &info, &size) != 0) return true;
  return info.tcpi_state != TCP_ESTABLISHED;
}

// The peer's address and port: unique among open connections.
std::string peer_name(GSocketAddress* address) {
  if (!address) return {};
  gchar* text = g_socket_connectable_to_string(G_SOCKET_CONNECTABLE(address));
  std::string name = text;
  g_free(text);
  return name;
}

}  // namespace

ConnectionKeeper::ConnectionKeeper(SoupServer* server, Limits limits, ClientGone client_gone)
    : server_(server), limits_(limits), client_gone_(std::move(client_gone)) {
  g_signal_connect(server_, "request-started", G_CALLBACK(&ConnectionKeeper::on_request_started), this);
  g_signal_connect(server_, "request-read", G_CALLBACK(&ConnectionKeeper::on_request_read), this);
  g_signal_connect(server_, "request-finished", G_CALLBACK(&ConnectionKeeper::on_request_done), this);
  g_signal_connect(server_, "request-aborted", G_CALLBACK(&ConnectionKeeper::on_request_done), this);
}

ConnectionKeeper::~ConnectionKeeper() {
  g_signal_handlers_disconnect_matched(server_, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
  if (incoming_) {
    g_source_destroy(incoming_);
    g_source_unref(incoming_);
  }
  if (sweep_timer_) g_source_remove(sweep_timer_);
  if (resume_timer_) g_source_remove(resume_timer_);
  for (auto& [socket, connection] : connections_) {
    unwatch_client(connection);
    g_object_weak_unref(connection.stream, &ConnectionKeeper::on_stream_gone, this);
    g_object_unref(socket);
    if (connection.taken) g_object_unref(connection.taken);
  }
  if (listener_) {
    g_socket_close(listener_, nullptr);
    g_object_unref(listener_);
  }
}

Result<void> ConnectionKeeper::listen() {
  if (Result<void> unreachable = give_server_unreachable_listener(server_); !unreachable) return unreachable;
  GError* error = nullptr;
  listener_ = g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, &error);
  GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  GSocketAddress* address = g_inet_socket_address_new(loopback, 0);
  g_object_unref(loopback);
  // Connections beyond the queue would wait unanswered while accepting rests.
  if (listener_) g_socket_set_listen_backlog(listener_, SOMAXCONN);
  const bool ok = listener_ && g_socket_bind(listener_, address, TRUE, &error) && g_socket_listen(listener_, &error);
  g_object_unref(address);
  if (!ok) {
    auto failure = Result<void>::failure(error->message);
    g_error_free(error);
    return failure;
  }
  g_socket_set_blocking(listener_, FALSE);
  GSocketAddress* bound = g_socket_get_local_address(listener_, nullptr);
  port_ = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound));
  g_object_unref(bound);
  watch_incoming();
  const auto period = std::clamp<std::chrono::milliseconds::rep>(limits_.idle.count() / 4, 10, 1000);
  sweep_timer_ = g_timeout_add(static_cast<guint>(period), +[](gpointer self) -> gboolean {
    static_cast<ConnectionKeeper*>(self)->sweep();
    return G_SOURCE_CONTINUE;
  }, this);
  return {};
}

std::size_t ConnectionKeeper::open_connections() const { return connections_.size(); }

GSocket* ConnectionKeeper::socket_of(SoupServerMessage* msg) const {
  const std::string peer = peer_name(soup_server_message_get_remote_address(msg));
  for (const auto& [socket, connection] : connections_) {
    if (connection.peer == peer) return socket;
  }
  return nullptr;
}

void ConnectionKeeper::answer_and_close(SoupServerMessage* msg, std::string_view response) {
  const auto it = find(msg);
  if (it == connections_.end()) return;
  // Taken from the server, which reads no more of it; kept open here until
  // it is forgotten.
  it->second.taken = soup_server_message_steal_connection(msg);
  // A few hundred bytes on a connection that has sent nothing back yet: the
  // socket takes them at once. What it would not take is dropped with the
  // connection.
  const int fd = g_socket_get_fd(it->first);
  while (!response.empty()) {
    const ssize_t sent = send(fd, response.data(), response.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent <= 0) break;
    response.remove_prefix(static_cast<std::size_t>(sent));
  }
  // The end of the answer follows it; what the client still sends is left
  // unread.
  g_socket_shutdown(it->first, FALSE, TRUE, nullptr);
  it->second.shut = Clock::now();
}

void ConnectionKeeper::watch_incoming() {
  incoming_ = g_socket_create_source(listener_, G_IO_IN, nullptr);
  g_source_set_callback(incoming_, G_SOURCE_FUNC(&ConnectionKeeper::on_incoming), this, nullptr);
  g_source_attach(incoming_, nullptr);
}

gboolean ConnectionKeeper::on_incoming(GSocket*, GIOCondition, gpointer self) {
  auto* keeper = static_cast<ConnectionKeeper*>(self);
  while (keeper->accept_one()) {
  }
  return keeper->incoming_ ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

// Accepts one waiting connection; false when none waits, or when accepting
// failed and rests (the watch is then gone until the pause ends).
bool ConnectionKeeper::accept_one() {
  GError* error = nullptr;
  GSocket* socket = g_socket_accept(listener_, nullptr, &error);
  if (socket) {
    take(socket);
    return true;
  }
  const bool none_waiting = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_WOULD_BLOCK);
  g_error_free(error);
  if (none_waiting) return false;
  // Most likely out of file descriptors: the waiting connection stays in the
  // queue, so retrying at once would spin. Free one and rest.
  shut_longest_idle();
  g_source_destroy(incoming_);
  g_source_unref(incoming_);
  incoming_ = nullptr;
  resume_timer_ = g_timeout_add(static_cast<guint>(limits_.accept_pause.count()), +[](gpointer self) -> gboolean {
    auto* keeper = static_cast<ConnectionKeeper*>(self);
    keeper->resume_timer_ = 0;
    keeper->watch_incoming();
    return G_SOURCE_REMOVE;
  }, this);
  return false;
}

void ConnectionKeeper::take(GSocket* socket) {
  // A client that reset its connection before it was taken has no address
  // any more: there is no one to answer, so it is closed with nothing written.
  GSocketAddress* local = g_socket_get_local_address(socket, nullptr);
  GSocketAddress* remote = local ? g_socket_get_remote_address(socket, nullptr) : nullptr;
  const auto drop = [&] {
    if (local) g_object_unref(local);
    if (remote) g_object_unref(remote);
    g_socket_close(socket, nullptr);
    g_object_unref(socket);
  };
  if (!remote) return drop();
  const auto counted = [this] {
    return static_cast<std::size_t>(
        std::count_if(connections_.begin(), connections_.end(), [](const auto& c) { return !c.second.shut; }));
  };
  // The watch misses a client that sent more before it closed; at the cap
  // every client being answered is asked again.
  if (counted() >= limits_.max_connections) drop_gone_clients();
  if (counted() >= limits_.max_connections && !shut_longest_idle()) return drop();
  // Replies go out in several writes (headers, then the body): waiting for
  // the client's acknowledgement before the last small one would hold every
  // short reply back by the peer's delayed acknowledgement, about 40 ms.
  g_socket_set_option(socket, IPPROTO_TCP, TCP_NODELAY, 1, nullptr);
  GSocketConnection* stream = g_socket_connection_factory_create_connection(socket);
  connections_[socket] =
      Connection{G_OBJECT(stream), peer_name(remote), nullptr, nullptr, false, nullptr, std::nullopt, Clock::now()};
  g_object_weak_ref(G_OBJECT(stream), &ConnectionKeeper::on_stream_gone, this);
  soup_server_accept_iostream(server_, G_IO_STREAM(stream), local, remote, nullptr);
  g_object_unref(local);
  g_object_unref(remote);
  g_object_unref(stream);  // the server holds it until it lets the connection go
}

void ConnectionKeeper::on_stream_gone(gpointer self, GObject* stream) {
  auto& table = static_cast<ConnectionKeeper*>(self)->connections_;
  auto it = std::find_if(table.begin(), table.end(), [stream](const auto& c) { return c.second.stream == stream; });
  if (it == table.end()) return;
  unwatch_client(it->second);
  g_object_unref(it->first);
  table.erase(it);
}

bool ConnectionKeeper::shut_longest_idle() {
  auto oldest = connections_.end();
  for (auto it = connections_.begin(); it != connections_.end(); ++it) {
    if (it->second.answering || it->second.shut) continue;
    if (oldest == connections_.end() || it->second.since < oldest->second.since) oldest = it;
  }
  if (oldest == connections_.end()) return false;
  shut(oldest->second, oldest->first);
  return true;
}

// Shut down first rather than closed: while the server polls the
// descriptor, it reads the end of the stream and lets the connection go.
void ConnectionKeeper::shut(Connection& connection, GSocket* socket) {
  connection.shut = Clock::now();
  g_socket_shutdown(socket, TRUE, TRUE, nullptr);
}

void ConnectionKeeper::watch_client(Connection& connection, GSocket* socket) {
  connection.watch = g_socket_create_source(socket, GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR), nullptr);
  g_source_set_callback(connection.watch, G_SOURCE_FUNC(&ConnectionKeeper::on_client_stirred), this, nullptr);
  g_source_attach(connection.watch, nullptr);
}

void ConnectionKeeper::unwatch_client(Connection& connection) {
  if (!connection.watch) return;
  g_source_destroy(connection.watch);
  g_source_unref(connection.watch);
  connection.watch = nullptr;
}

gboolean ConnectionKeeper::on_client_stirred(GSocket* socket, GIOCondition, gpointer self) {
  auto* keeper = static_cast<ConnectionKeeper*>(self);
  const auto it = keeper->connections_.find(socket);
  if (it == keeper->connections_.end()) return G_SOURCE_REMOVE;
  // Watched no longer either way: a client still there has sent its next
  // request early, which the server reads once this answer is done.
  g_source_unref(std::exchange(it->second.watch, nullptr));
  if (client_has_gone(socket)) keeper->client_left(it->second, socket);
  return G_SOURCE_REMOVE;
}

void ConnectionKeeper::client_left(Connection& connection, GSocket* socket) {
  unwatch_client(connection);
  connection.told_gone = true;
  if (client_gone_ && !client_gone_(connection.answering)) return;
  connection.answering = nullptr;
  shut(connection, socket);
}

void ConnectionKeeper::drop_gone_clients() {
  for (auto& [socket, connection] : connections_) {
    if (connection.answering && !connection.told_gone && !connection.shut && client_has_gone(socket)) {
      client_left(connection, socket);
    }
  }
}

ConnectionKeeper::Table::iterator ConnectionKeeper::forget(Table::iterator it) {
  unwatch_client(it->second);
  g_object_weak_unref(it->second.stream, &ConnectionKeeper::on_stream_gone, this);
  g_socket_close(it->first, nullptr);
  g_object_unref(it->first);
  if (it->second.taken) g_object_unref(it->second.taken);
  return connections_.erase(it);
}

void ConnectionKeeper::sweep() {
  drop_gone_clients();
  const auto now = Clock::now();
  for (auto it = connections_.begin(); it != connections_.end();) {
    Connection& c = it->second;
    if (c.shut && now - *c.shut >= (c.taken ? answer_linger : shut_grace)) {
      it = forget(it);
      continue;
    }
    if (!c.answering && !c.shut && now - c.since >= limits_.idle) shut(c, it->first);
    ++it;
  }
}

ConnectionKeeper::Table::iterator ConnectionKeeper::find(SoupServerMessage* msg) {
  return connections_.find(socket_of(msg));
}

void ConnectionKeeper::on_request_started(SoupServer*, SoupServerMessage* msg, gpointer self) {
  auto* keeper = static_cast<ConnectionKeeper*>(self);
  if (auto it = keeper->find(msg); it != keeper->connections_.end()) it->second.since = Clock::now();
}

void ConnectionKeeper::on_request_read(SoupServer*, SoupServerMessage* msg, gpointer self) {
  auto* keeper = static_cast<ConnectionKeeper*>(self);
  auto it = keeper->find(msg);
  if (it == keeper->connections_.end() || it->second.shut) return;
  it->second.answering = msg;
  it->second.told_gone = false;
  keeper->watch_client(it->second, it->first);
}

void ConnectionKeeper::on_request_done(SoupServer*, SoupServerMessage* msg, gpointer self) {
  auto* keeper = static_cast<ConnectionKeeper*>(self);
  if (auto it = keeper->find(msg); it != keeper->connections_.end()) {
    it->second.answering = nullptr;
    unwatch_client(it->second);
    it->second.since = Clock::now();
  }
}

}  // namespace vibrel::shell
