#include "shell/connection_keeper.hpp"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vibrel::shell {
namespace {

using namespace std::chrono_literals;

// A server whose /slow requests wait until the test answers them: a request
// being answered, as a long command or the event stream is.
class KeptServer {
 public:
  // `keep_gone`: a request whose client leaves keeps its connection until
  // answered, as a command's does; otherwise it is let go, as an event stream.
  explicit KeptServer(ConnectionKeeper::Limits limits, bool keep_gone = false)
      : server_(soup_server_new(nullptr, nullptr)) {
    soup_server_add_handler(server_, nullptr, &KeptServer::serve, this, nullptr);
    keeper_.emplace(server_, limits, [this, keep_gone](SoupServerMessage* msg) {
      gone_.push_back(msg);
      return !keep_gone;
    });
    const Result<void> listening = keeper_->listen();
    EXPECT_TRUE(listening) << listening.error();
  }
  ~KeptServer() {
    keeper_.reset();
    soup_server_disconnect(server_);
    g_object_unref(server_);
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
  }

  unsigned port() const { return keeper_->port(); }
  std::size_t open_connections() const { return keeper_->open_connections(); }

  void answer_slow() {
    for (SoupServerMessage* msg : slow_) {
      soup_server_message_set_status(msg, 200, nullptr);
      soup_server_message_set_response(msg, "text/plain", SOUP_MEMORY_STATIC, "late", 4);
      soup_server_message_unpause(msg);
      g_object_unref(msg);
    }
    slow_.clear();
  }
  std::size_t waiting() const { return slow_.size(); }
  // Requests being answered whose client went away, as the keeper told them.
  std::size_t gone() const { return gone_.size(); }
  bool told_gone(std::size_t i) const { return i < slow_.size() && std::count(gone_.begin(), gone_.end(), slow_[i]) == 1; }
  // Whether the socket of the last request answered at once sent without delay.
  bool last_without_delay() const { return last_without_delay_; }

 private:
  static void serve(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, gpointer self) {
    if (std::string_view(path) == "/slow") {
      soup_server_message_pause(msg);
      static_cast<KeptServer*>(self)->slow_.push_back(SOUP_SERVER_MESSAGE(g_object_ref(msg)));
      return;
    }
    auto* server = static_cast<KeptServer*>(self);
    gint without_delay = 0;
    GSocket* socket = server->keeper_->socket_of(msg);
    server->last_without_delay_ =
        socket && g_socket_get_option(socket, IPPROTO_TCP, TCP_NODELAY, &without_delay, nullptr) && without_delay;
    soup_server_message_set_status(msg, 200, nullptr);
    soup_server_message_set_response(msg, "text/plain", SOUP_MEMORY_STATIC, "ok", 2);
  }

  SoupServer* server_;
  std::optional<ConnectionKeeper> keeper_;
  std::vector<SoupServerMessage*> slow_;
  std::vector<SoupServerMessage*> gone_;
  bool last_without_delay_ = false;
};

// Runs the main loop until `done`, for at most five seconds.
bool pump_until(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + 5s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(1000);
  }
  return true;
}

void pump_for(std::chrono::milliseconds span) {
  const auto end = std::chrono::steady_clock::now() + span;
  pump_until([&] { return std::chrono::steady_clock::now() > end; });
}

class Client {
 public:
  explicit Client(unsigned port) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = fd_ >= 0 && connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  }
  ~Client() { close(); }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  bool connected() const { return connected_; }
  void send_text(std::string_view text) const { ASSERT_EQ(::send(fd_, text.data(), text.size(), MSG_NOSIGNAL), ssize_t(text.size())); }
  void ask(std::string_view path) const {
    send_text("GET " + std::string(path) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
  }
  // What has arrived, without waiting.
  std::string received() {
    char buffer[4096];
    ssize_t n;
    while ((n = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT)) > 0) text_.append(buffer, static_cast<std::size_t>(n));
    if (n == 0) ended_ = true;
    return text_;
  }
  bool closed_by_host() {
    received();
    return ended_;
  }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  void stop_sending() const { shutdown(fd_, SHUT_WR); }

 private:
  int fd_;
  bool connected_ = false;
  bool ended_ = false;
  std::string text_;
};

// Whether the client has received `replies` answers of status 200, the last
// one ending with `body`.
bool answered(Client& c, std::string_view body, int replies = 1) {
  const std::string text = c.received();
  int found = 0;
  for (auto at = text.find("HTTP/1.1 200"); at != std::string::npos; at = text.find("HTTP/1.1 200", at + 1)) ++found;
  return found == replies && text.ends_with(body);
}

// A reply's last small write must not wait for the client's delayed
// acknowledgement: every accepted connection sends without delay.
TEST(ConnectionKeeper, AcceptedConnectionsSendWithoutDelay) {
  KeptServer server({});
  Client c(server.port());
  ASSERT_TRUE(c.connected());
  c.ask("/");
  ASSERT_TRUE(pump_until([&] { return answered(c, "ok"); }));
  EXPECT_TRUE(server.last_without_delay());
}

TEST(ConnectionKeeper, ClosesIdleAndHalfSentConnectionsAndKeepsThoseBeingAnswered) {
  KeptServer server({150ms, 16, 50ms});
  Client idle(server.port()), half_sent(server.port()), reused(server.port()), answering(server.port()),
      gone(server.port());
  half_sent.send_text("POST /ipc/update HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100\r\n\r\n{\"params\":");
  answering.ask("/slow");
  // Two requests in a row on one connection: it stays open between them.
  reused.ask("/first");
  ASSERT_TRUE(pump_until([&] { return answered(reused, "ok"); }));
  reused.ask("/second");
  ASSERT_TRUE(pump_until([&] { return answered(reused, "ok", 2); }));
  ASSERT_TRUE(pump_until([&] { return server.waiting() == 1; }));
  // A client that leaves after its answer: the server stops watching a
  // connection between requests, so only the time-out frees it.
  gone.ask("/once");
  ASSERT_TRUE(pump_until([&] { return answered(gone, "ok"); }));
  gone.close();

  ASSERT_TRUE(pump_until([&] { return idle.closed_by_host() && half_sent.closed_by_host() && reused.closed_by_host(); }));
  pump_for(300ms);  // twice the time-out
  EXPECT_FALSE(answering.closed_by_host());
  EXPECT_TRUE(pump_until([&] { return server.open_connections() == 1; })) << "the closed connections are released";
  server.answer_slow();
  EXPECT_TRUE(pump_until([&] { return answered(answering, "late"); }));
}

TEST(ConnectionKeeper, OverTheCapClosesTheLongestIdleOrTheNewcomer) {
  KeptServer server({60s, 2, 50ms});
  Client first(server.port());
  ASSERT_TRUE(pump_until([&] { return server.open_connections() == 1; }));
  Client second(server.port());
  ASSERT_TRUE(pump_until([&] { return server.open_connections() == 2; }));
  Client third(server.port());
  ASSERT_TRUE(pump_until([&] { return first.closed_by_host(); }));
  EXPECT_FALSE(second.closed_by_host());
  EXPECT_FALSE(third.closed_by_host());

  // Both kept connections busy: nothing may be closed but the newcomer.
  second.ask("/slow");
  third.ask("/slow");
  ASSERT_TRUE(pump_until([&] { return server.waiting() == 2; }));
  Client fourth(server.port());
  ASSERT_TRUE(pump_until([&] { return fourth.closed_by_host(); }));
  server.answer_slow();
  EXPECT_TRUE(pump_until([&] { return answered(second, "late") && answered(third, "late"); }));
}

// Clients that leave while their answer is pending, one after the other and
// more of them than the cap, as a page reloaded again and again leaves its
// event stream: each is let go at once, its request's owner told, and none
// keeps counting, so the next client is still served.
TEST(ConnectionKeeper, ClientsThatLeaveWhileAnsweredAreLetGoAtOnce) {
  // Connections being answered never time out; the short idle time makes
  // the sweep that closes shut connections frequent.
  KeptServer server({200ms, 4, 50ms});
  for (std::size_t i = 0; i < 12; ++i) {
    Client c(server.port());
    c.ask("/slow");
    ASSERT_TRUE(pump_until([&] { return server.waiting() == i + 1; }));
    c.close();
    ASSERT_TRUE(pump_until([&] { return server.gone() == i + 1; })) << i;
    EXPECT_TRUE(server.told_gone(i));
    ASSERT_TRUE(pump_until([&] { return server.open_connections() == 0; })) << i;
  }
  Client late(server.port());
  late.ask("/after");
  EXPECT_TRUE(pump_until([&] { return answered(late, "ok"); }));
  server.answer_slow();
}

// A client that sends more behind its pending request, then leaves: once the
// cap is reached it is found gone, and the newcomer is served while a live
// client stays.
TEST(ConnectionKeeper, AClientThatSentMoreBeforeLeavingIsFoundAtTheCap) {
  KeptServer server({60s, 2, 50ms});
  Client talker(server.port());
  talker.ask("/slow");
  ASSERT_TRUE(pump_until([&] { return server.waiting() == 1; }));
  talker.ask("/next");
  talker.close();
  Client live(server.port());
  live.ask("/first");
  ASSERT_TRUE(pump_until([&] { return answered(live, "ok"); }));
  Client newcomer(server.port());
  newcomer.ask("/second");
  EXPECT_TRUE(pump_until([&] { return answered(newcomer, "ok"); }));
  EXPECT_EQ(server.gone(), 1u);
  EXPECT_FALSE(live.closed_by_host());
  server.answer_slow();
}

// A client that stops sending after its request, as some tools do, is told
// apart from none by nobody but the owner of its request: one that keeps it
// still writes the answer, which the client reads.
TEST(ConnectionKeeper, AClientThatOnlyStoppedSendingStillGetsAKeptAnswer) {
  KeptServer server({60s, 4, 50ms}, true);
  Client c(server.port());
  c.ask("/slow");
  ASSERT_TRUE(pump_until([&] { return server.waiting() == 1; }));
  c.stop_sending();
  ASSERT_TRUE(pump_until([&] { return server.gone() == 1; }));
  server.answer_slow();
  EXPECT_TRUE(pump_until([&] { return answered(c, "late"); }));
}

// Lowers the process's descriptor limit for one test.
class DescriptorLimit {
 public:
  explicit DescriptorLimit(rlim_t spare) {
    getrlimit(RLIMIT_NOFILE, &saved_);
    rlimit lowered = saved_;
    lowered.rlim_cur = open_descriptors() + spare;
    setrlimit(RLIMIT_NOFILE, &lowered);
  }
  ~DescriptorLimit() { setrlimit(RLIMIT_NOFILE, &saved_); }

 private:
  static rlim_t open_descriptors() {
    rlim_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
    return n;
  }
  rlimit saved_{};
};

TEST(ConnectionKeeper, AcceptsAgainOnceDescriptorsAreFreed) {
  KeptServer server({60s, 64, 50ms});
  {
    // Twelve clients on a limit of eighteen spare descriptors: the server
    // runs out after six.
    DescriptorLimit limit(18);
    std::vector<std::unique_ptr<Client>> crowd;
    for (int i = 0; i < 12; ++i) crowd.push_back(std::make_unique<Client>(server.port()));
    pump_for(300ms);
    EXPECT_LT(server.open_connections(), 12u);
    crowd.clear();
    Client late(server.port());
    ASSERT_TRUE(late.connected());
    late.ask("/after");
    EXPECT_TRUE(pump_until([&] { return answered(late, "ok"); }));
  }
  EXPECT_TRUE(pump_until([&] { return server.open_connections() == 1; }));
}

}  // namespace
}  // namespace vibrel::shell
