#include "shell/shell.hpp"

#include <fmt/format.h>

#include "shell/refusals.hpp"

namespace vibrel::shell {

namespace {

constexpr std::string_view shell_prefix = "plugin:";

bool granted(const Application& app, const std::string& window, const std::string& command) {
  auto it = app.permissions.find(window);
  return it != app.permissions.end() && it->second.count(command) > 0;
}

}  // namespace

void serve_invocation(Shell& shell, const Application& app, Invocation&& call) {
  if (call.command.starts_with(shell_prefix)) {
    if (!granted(app, call.window, call.command)) {
      call.reply.fail(fmt::format("{} not allowed on window \"{}\"", call.command, call.window));
      return;
    }
    if (call.command == "plugin:window|close") {
      if (auto error = shell.close_window(call.window)) {
        call.reply.fail(*error);
      } else {
        call.reply.json("null");
      }
      return;
    }
    call.reply.fail(not_found_text(call.command));
    return;
  }
  Reply reply = call.reply;
  std::string name = call.command;
  try {
    if (!app.on_command(shell, std::move(call))) reply.fail(not_found_text(name));
  } catch (const std::exception& e) {
    reply.fail(fmt::format("erreur interne : {}", e.what()));
  }
}

}  // namespace vibrel::shell
