#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "shell/shell.hpp"

namespace vibrel::shell {
namespace {

// A shell whose main thread is the test's own: what is posted waits until the
// test runs it, and keeps the thread that posted it.
class QueuedShell final : public Shell {
 public:
  struct Posted {
    std::thread::id poster;
    std::function<void()> task;
  };

  Result<void> create_window(const WindowSpec&) override { return {}; }
  bool has_window(const std::string&) const override { return false; }
  Result<void> focus_window(const std::string&) override { return {}; }
  Result<void> close_window(const std::string&) override { return {}; }
  void listen(const std::string&, const std::string&) override {}
  void emit(const std::string&, const std::string&) override {}
  std::optional<std::filesystem::path> ask_path(const FileDialog&) override { return std::nullopt; }
  void post(std::function<void()> task) override {
    std::lock_guard lock(mutex_);
    posted_.push_back({std::this_thread::get_id(), std::move(task)});
    arrived_.notify_all();
  }

  std::optional<Posted> next() {
    std::unique_lock lock(mutex_);
    if (!arrived_.wait_for(lock, std::chrono::seconds(20), [&] { return !posted_.empty(); })) return std::nullopt;
    Posted p = std::move(posted_.front());
    posted_.pop_front();
    return p;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<Posted> posted_;
};

struct Answer {
  std::thread::id thread;
  ReplyBody body;
};

// The body is decoded on a thread of the shell's own, lets go of its bytes
// before the arguments are handed on, and the call reaches the application
// only from the main thread, its arguments decoded.
TEST(ServeRequest, DecodesOffTheMainThreadThenRoutesOnIt) {
  QueuedShell shell;
  std::vector<Invocation> routed;
  Application app;
  app.on_command = [&routed](Shell&, Invocation&& call) {
    routed.push_back(std::move(call));
    return true;
  };
  const auto send = [&](std::string command, std::string text) {
    auto bytes = std::make_shared<const std::string>(std::move(text));
    auto answer = std::make_shared<std::promise<Answer>>();
    Reply reply([answer](ReplyBody body) { answer->set_value({std::this_thread::get_id(), std::move(body)}); });
    const std::weak_ptr<const std::string> kept = bytes;
    serve_request(shell, app, Request{std::move(command), *bytes, bytes, "application/json", "main", reply});
    return std::pair{kept, answer->get_future()};
  };

  const std::string body = R"({"ids":[3,1],"reverse":true})";
  auto [bytes, ignored] = send("join_step", body);
  const auto posted = shell.next();
  ASSERT_TRUE(posted);
  EXPECT_NE(posted->poster, std::this_thread::get_id());
  EXPECT_TRUE(bytes.expired());
  EXPECT_TRUE(routed.empty());
  posted->task();
  ASSERT_EQ(routed.size(), 1u);
  EXPECT_EQ(routed[0].command, "join_step");
  EXPECT_EQ(routed[0].window, "main");
  EXPECT_EQ(std::get<nlohmann::json>(routed[0].args), nlohmann::json::parse(body));

  // A body that cannot be decoded is refused there: nothing is posted.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  auto [deep_bytes, refused] = send("update", R"({"params":)" + deep + "}");
  ASSERT_EQ(refused.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  const Answer answer = refused.get();
  EXPECT_NE(answer.thread, std::this_thread::get_id());
  EXPECT_EQ(answer.body.kind, ReplyBody::Kind::Error);
  EXPECT_EQ(answer.body.data, "invalid args `params` for command `update`: nested deeper than 64 levels");
  EXPECT_TRUE(deep_bytes.expired());
}

// Every refusal the routing itself writes, and an internal fault of a command:
// an exception escaping its body still answers the call, with one text that
// names the command, and is not taken for an unknown name.
TEST(ServeInvocation, RefusalsAndAnInternalFaultAnswerWithTheirTexts) {
  QueuedShell shell;
  Application app;
  app.permissions["main"] = {"plugin:event|listen", "plugin:updater|check"};
  app.on_command = [](Shell&, Invocation&& call) {
    if (call.command == "explode") throw std::out_of_range("vector::_M_range_check");
    return false;
  };
  struct Case {
    const char* command;
    const char* window;
    const char* text;
  };
  const Case cases[] = {
      {"explode", "main", "erreur interne dans explode : vector::_M_range_check"},
      {"Update", "main", "Command Update not found"},
      {"plugin:window|close", "main", "plugin:window|close not allowed on window \"main\""},
      {"plugin:event|listen", "manual", "plugin:event|listen not allowed on window \"manual\""},
      {"plugin:updater|check", "main", "Command plugin:updater|check not found"},
  };
  for (const Case& c : cases) {
    std::vector<ReplyBody> seen;
    serve_invocation(shell, app, Invocation{c.command, nlohmann::json::object(), c.window, Reply([&](ReplyBody b) {
                                              seen.push_back(std::move(b));
                                            })});
    ASSERT_EQ(seen.size(), 1u) << c.command;
    EXPECT_EQ(seen[0].kind, ReplyBody::Kind::Error) << c.command;
    EXPECT_EQ(seen[0].data, c.text);
  }
}

}  // namespace
}  // namespace vibrel::shell
