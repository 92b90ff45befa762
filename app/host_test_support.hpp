#pragma once
// A headless shell for tests: windows are records, events are collected, and
// `call` sends a command exactly as a page would and waits for its reply.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

#include "app/application.hpp"
#include "app/dispatch_command.hpp"

namespace vibrel::testing {

class TestShell final : public shell::Shell {
 public:
  std::map<std::string, shell::WindowSpec> windows;
  int focus_count = 0;
  // Set, a file dialog fails as an internal fault would: it throws.
  bool dialogs_throw = false;
  std::mutex mutex;
  std::condition_variable event_arrived;
  std::vector<std::pair<std::string, std::string>> events;

  Result<void> create_window(const shell::WindowSpec& spec) override {
    windows[spec.label] = spec;
    return {};
  }
  bool has_window(const std::string& label) const override { return windows.count(label) > 0; }
  Result<void> focus_window(const std::string&) override {
    ++focus_count;
    return {};
  }
  Result<void> close_window(const std::string& label) override {
    windows.erase(label);
    return {};
  }
  void listen(const std::string&, const std::string&) override {}
  void emit(const std::string& event, const std::string& payload) override {
    std::lock_guard lock(mutex);
    events.emplace_back(event, payload);
    event_arrived.notify_all();
  }
  void post(std::function<void()> task) override { task(); }
  // File dialogs answer from a script, in order; an empty script cancels.
  // Each dialog asked is kept, so tests can check its title, filter and
  // starting folder.
  void script_dialogs(std::vector<std::optional<std::filesystem::path>> answers) {
    std::lock_guard lock(mutex);
    dialog_answers.insert(dialog_answers.end(), answers.begin(), answers.end());
  }
  std::vector<shell::FileDialog> dialogs_asked() {
    std::lock_guard lock(mutex);
    return dialogs;
  }
  std::optional<std::filesystem::path> ask_path(const shell::FileDialog& dialog) override {
    if (dialogs_throw) throw std::logic_error("dialogue dans un état impossible");
    std::lock_guard lock(mutex);
    dialogs.push_back(dialog);
    if (dialog_answers.empty()) return std::nullopt;
    auto answer = std::move(dialog_answers.front());
    dialog_answers.pop_front();
    return answer;
  }

 private:
  std::deque<std::optional<std::filesystem::path>> dialog_answers;
  std::vector<shell::FileDialog> dialogs;
};

struct Answer {
  bool handled = true;
  shell::ReplyBody body;
  bool ok() const { return body.kind != shell::ReplyBody::Kind::Error; }
};

// One application as the page sees it: the dispatcher over a test shell.
struct TestHost {
  // The worker thread is never joined and keeps its shell: each host's shell
  // outlives the test, as the real one outlives the process's threads.
  TestShell& shell = *new TestShell;
  std::shared_ptr<App> app = std::make_shared<App>();
  shell::Application application = make_application(app, *build_app_config());

  // By default the worker's solves fail at once, so that a test sees no
  // solution arrive between its calls; tests of the worker pass a solver.
  explicit TestHost(std::function<std::shared_ptr<const FeSolution>(const Params&)> solve =
                        [](const Params&) { return std::shared_ptr<const FeSolution>(); }) {
    app->solve = std::move(solve);
    EXPECT_TRUE(application.setup(shell).ok());
  }

  // The folder the file dialogs start in.
  std::optional<std::filesystem::path> last_dir() {
    std::lock_guard lock(app->last_dir_mutex);
    return app->last_dir;
  }

  // Waits for the "fe-solved" event of `generation`.
  bool wait_solved(std::uint64_t generation, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    std::unique_lock lock(shell.mutex);
    return shell.event_arrived.wait_for(lock, limit, [&] {
      for (const auto& [name, payload] : shell.events) {
        if (name == "fe-solved" && payload == std::to_string(generation)) return true;
      }
      return false;
    });
  }

  // `update` of the page's settings, asking for a new sound and response
  // unless the keys of those held are given.
  Answer update(const nlohmann::json& params, const std::string& have_sound = "", const std::string& have_bode = "") {
    return call_with("update", nlohmann::json{{"params", params}, {"haveSound", have_sound}, {"haveBode", have_bode}});
  }

  // The same, its reply parsed; a refused update fails the test and gives null.
  nlohmann::json update_reply(const nlohmann::json& params, const std::string& have_sound = "",
                              const std::string& have_bode = "") {
    auto answer = update(params, have_sound, have_bode);
    EXPECT_TRUE(answer.ok()) << "update: " << answer.body.data;
    return answer.ok() ? nlohmann::json::parse(answer.body.data) : nlohmann::json();
  }

  Answer call(const std::string& command, const std::string& json_args = "{}") {
    return call_with(command, nlohmann::json::parse(json_args));
  }

  Answer call_with(const std::string& command, std::variant<nlohmann::json, shell::RawBytes> args) {
    auto promise = std::make_shared<std::promise<shell::ReplyBody>>();
    auto future = promise->get_future();
    shell::Reply reply([promise](shell::ReplyBody body) { promise->set_value(std::move(body)); });
    Answer answer;
    answer.handled = application.on_command(shell, shell::Invocation{command, std::move(args), "main", reply});
    if (!answer.handled) return answer;
    if (future.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
      ADD_FAILURE() << command << " did not answer";
      return answer;
    }
    answer.body = future.get();
    return answer;
  }
};

}  // namespace vibrel::testing
