// Each shell command from each window: the built-in permission lists grant it
// or the shell refuses it before it runs.
#include <gtest/gtest.h>

#include <future>

#include "app/host_test_support.hpp"
#include "config/app_config.hpp"
#include "shell/refusals.hpp"
#include "shell/updater.hpp"

namespace vibrel {
namespace {

TEST(Permissions, EachShellCommandFromEachWindow) {
  testing::TestShell shell;
  shell::Application application;
  application.permissions = build_app_config()->permissions;
  // Granted updater commands run, but reach no server and no program: no
  // endpoint is set and the program file does not exist.
  application.updater = std::make_shared<shell::Updater>(shell::UpdaterSettings{}, "0.0.10",
                                                         shell::ProgramImage{"/nonexistent/vibrel-sim", {}});
  const std::vector<std::string> commands = {"plugin:window|close",     "plugin:event|listen",
                                             "plugin:updater|check",    "plugin:updater|download",
                                             "plugin:updater|install",  "plugin:updater|download_and_install",
                                             "plugin:process|restart"};
  struct Row {
    const char* window;
    std::vector<bool> granted;  // in the order of `commands`
  };
  const Row rows[] = {
      {"main", {false, true, true, true, true, true, true}},
      {"manual", {true, true, false, false, false, false, false}},
      {"elsewhere", {false, false, false, false, false, false, false}},
  };
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < commands.size(); ++i) {
      shell.windows[row.window] = shell::WindowSpec{row.window, "", "", 1, 1, {}};
      auto promise = std::make_shared<std::promise<shell::ReplyBody>>();
      auto answered = promise->get_future();
      shell::Reply reply([promise](shell::ReplyBody body) { promise->set_value(std::move(body)); });
      shell::serve_invocation(shell, application,
                              shell::Invocation{commands[i], nlohmann::json{{"event", "fe-solved"}}, row.window, reply});
      ASSERT_EQ(answered.wait_for(std::chrono::seconds(10)), std::future_status::ready);
      const shell::ReplyBody body = answered.get();
      const std::string refusal = commands[i] + " not allowed on window \"" + row.window + "\"";
      const bool refused = body.kind == shell::ReplyBody::Kind::Error && body.data == refusal;
      EXPECT_EQ(!refused, row.granted[i]) << commands[i] << " from " << row.window << ": " << body.data;
      // A command granted is one the shell has.
      EXPECT_NE(body.data, shell::not_found_text(commands[i])) << row.window;
      // A refused close leaves the window; a granted one closes the caller's own.
      if (commands[i] == "plugin:window|close") {
        EXPECT_EQ(shell.has_window(row.window), refused) << row.window;
      }
    }
  }
}

}  // namespace
}  // namespace vibrel
