/*
 * Tests of the command handler through `TestHost`. They cover name matching, the shell's refusal
 * of unknown names, window permissions for shell commands, an exception escaping a task, refusal
 * of deeply nested arguments, the manual window, the window hook and the built-in main-window
 * configuration. Several tests build a `Reply` whose callback fulfils a promise, so the test can
 * block until the answer arrives from whichever thread sent it.
 */
#include "app/dispatch_command.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "app/host_test_support.hpp"
#include "config/version.hpp"
#include "shell/refusals.hpp"

namespace vibrel {
namespace {

using testing::TestHost;

TEST(Dispatch, UnknownNamesAreNotHandled) {
  TestHost host;
  // Each name differs from a real command by case, a missing last letter, emptiness or a trailing
  // space. Names are compared for exact equality, so none of them is handled.
  for (const char* name : {"Update", "fe_geometr", "open_manua", "", "open_manual "}) {
    EXPECT_FALSE(host.call(name).handled) << name;
  }
}

TEST(Dispatch, UnknownNameIsRefusedByTheShellWithItsText) {
  TestHost host;
  auto promise = std::make_shared<std::promise<shell::ReplyBody>>();
  shell::Reply reply([promise](shell::ReplyBody b) { promise->set_value(std::move(b)); });
  shell::serve_invocation(host.shell, host.application,
                          shell::Invocation{"Update", nlohmann::json::object(), "main", reply});
  // `dispatch_command` returns false without replying, so the refusal text checked here is written
  // by the shell.
  EXPECT_EQ(promise->get_future().get().data, "Command Update not found");
}

TEST(Dispatch, ShellCommandsFollowTheWindowPermissions) {
  TestHost host;
  host.shell.windows["main"] = {};
  host.shell.windows["manual"] = {};
  auto send = [&](const char* window) {
    auto promise = std::make_shared<std::promise<shell::ReplyBody>>();
    shell::Reply reply([promise](shell::ReplyBody b) { promise->set_value(std::move(b)); });
    shell::serve_invocation(host.shell, host.application,
                            shell::Invocation{"plugin:window|close", nlohmann::json::object(), window, reply});
    return promise->get_future().get();
  };
  // The main window may not be closed through the shell command: the reply is an error and the
  // window remains. The manual closes and the reply is "null".
  EXPECT_EQ(send("main").kind, shell::ReplyBody::Kind::Error);
  EXPECT_TRUE(host.shell.has_window("main"));
  EXPECT_EQ(send("manual").data, "null");
  EXPECT_FALSE(host.shell.has_window("manual"));
}

// Every argument kind with a value nested 100,000 deep, as a host that read
// it whole would hand it over: each command refuses it in a short text that
// names the argument, and the host answers on.
// An exception escaping a command that runs as a task is answered on its
// thread, with the one internal-error text, and the next call runs as usual.
TEST(Dispatch, AnInternalFaultOfATaskRejectsTheCallNamingTheCommand) {
  TestHost host;
  // Dialogs throw, so the exception escapes the command body on its task thread and `run_guarded`
  // answers with the internal-error text.
  host.shell.dialogs_throw = true;
  for (const char* command : {"open_params", "open_step"}) {
    const auto answer = host.call(command);
    EXPECT_FALSE(answer.ok()) << command;
    EXPECT_EQ(answer.body.data, fmt::format("erreur interne dans {} : dialogue dans un état impossible", command));
  }
  host.shell.dialogs_throw = false;
  // With dialogs back to normal, the same command answers "null", which shows the earlier failure
  // left nothing broken.
  EXPECT_EQ(host.call("open_params").body.data, "null");
}

TEST(Dispatch, DeeplyNestedArgumentsAreRefusedInAShortText) {
  TestHost host;
  // 100,000 opening brackets around a single 1, closed by as many closing brackets.
  const std::string deep = std::string(100000, '[') + "1" + std::string(100000, ']');
  const struct {
    const char* command;
    std::string args;
    const char* argument;
  } cases[] = {
      {"join_step", R"({"ids":[1,)" + deep + R"(],"reverse":false})", "ids"},
      {"join_step", R"({"ids":[1],"reverse":)" + deep + "}", "reverse"},
      {"update", R"({"params":)" + deep + R"(,"haveSound":"","haveBode":""})", "params"},
      {"update", R"({"params":{"length_mm":)" + deep + R"(},"haveSound":"","haveBode":""})", "params"},
      {"update", R"({"params":{"excluded":)" + deep + R"(},"haveSound":"","haveBode":""})", "params"},
      {"update", R"({"params":{},"haveSound":)" + deep + R"(,"haveBode":""})", "haveSound"},
      {"motion", R"({"params":{},"have":)" + deep + "}", "have"},
      {"cut_plan", R"({"params":{"section_pts":[)" + deep + "]}}", "params"},
      {"export_report", R"({"params":{},"date":)" + deep + R"(,"stamp":""})", "date"},
  };
  for (const auto& c : cases) {
    const auto answer = host.call(c.command, c.args);
    ASSERT_FALSE(answer.ok()) << c.command << " " << c.argument;
    // The refusal names both the argument and the command, in the shell's fixed wording.
    EXPECT_TRUE(answer.body.data.starts_with(fmt::format("invalid args `{}` for command `{}`: ", c.argument, c.command)))
        << answer.body.data.substr(0, 200);
    // Under 200 characters, so the nested value itself is not echoed back.
    EXPECT_LT(answer.body.data.size(), 200u) << answer.body.data.substr(0, 200);
  }
  // After all the refusals, an ordinary update still succeeds.
  EXPECT_TRUE(host.update(nlohmann::json::object()).ok());
}

TEST(OpenManual, OpensOneWindowAndFocusesItAfterwards) {
  TestHost host;
  EXPECT_EQ(host.call("open_manual").body.data, "null");
  // The second call opens no second window; it only focuses the first, so the focus count is 1.
  EXPECT_EQ(host.call("open_manual").body.data, "null");
  ASSERT_EQ(host.shell.windows.count("manual"), 1u);
  const auto& w = host.shell.windows["manual"];
  EXPECT_EQ(w.title, "QUIB · vibrel-sim · manuel");
  EXPECT_EQ(w.page, "manual.html");
  EXPECT_EQ(w.width, 1040);
  EXPECT_EQ(w.height, 900);
  EXPECT_EQ(host.shell.focus_count, 1);
}

TEST(WindowHook, ClosingMainClosesTheManualOnly) {
  TestHost host;
  host.shell.windows["main"] = {};
  // The main window closing with no manual open must not fail.
  close_manual_with_main(host.shell, "main", shell::WindowEvent::CloseRequested);  // no manual: nothing
  host.shell.windows["manual"] = {};
  // A close request from the manual itself leaves the manual open; only the main window's close
  // triggers the hook.
  close_manual_with_main(host.shell, "manual", shell::WindowEvent::CloseRequested);
  EXPECT_TRUE(host.shell.has_window("manual"));
  close_manual_with_main(host.shell, "main", shell::WindowEvent::CloseRequested);
  EXPECT_FALSE(host.shell.has_window("manual"));
}

TEST(Config, MainWindowAsBuiltIn) {
  // Dereferences the result directly, so a failed build of the configuration fails the test at
  // this line.
  auto config = *build_app_config();
  ASSERT_EQ(config.windows.size(), 1u);
  const auto& w = config.windows[0];
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.title, "QUIB · vibrel-sim · fréquences par axe");
  EXPECT_EQ(w.width, 1600);
  EXPECT_EQ(w.height, 960);
  EXPECT_EQ(w.background.r, 10);
  EXPECT_EQ(w.background.g, 14);
  EXPECT_EQ(w.background.b, 21);
  EXPECT_EQ(config.version, program_version);
}

}  // namespace
}  // namespace vibrel
