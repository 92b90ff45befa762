#include "shell/shell.hpp"

#include <fmt/format.h>

#include <chrono>
#include <map>

#include "shell/args.hpp"
#include "shell/refusals.hpp"
#include "shell/task_pool.hpp"
#include "shell/updater.hpp"

namespace vibrel::shell {

namespace {

constexpr std::string_view shell_prefix = "plugin:";
// Download progress reaches the page at most this often; chunks in between
// are added up, so the page's byte count stays exact.
constexpr auto progress_interval = std::chrono::milliseconds(100);

bool granted(const Application& app, const std::string& window, const std::string& command) {
  auto it = app.permissions.find(window);
  return it != app.permissions.end() && it->second.count(command) > 0;
}

void answer(const Reply& reply, const Result<void>& done) {
  if (done) {
    reply.json("null");
  } else {
    reply.fail(done.error());
  }
}

void close_window(Shell& shell, const Application&, Invocation&& call) {
  if (Result<void> closed = shell.close_window(call.window); !closed) return call.reply.fail(closed.error());
  call.reply.json("null");
}

void listen(Shell& shell, const Application&, Invocation&& call) {
  Args args(call);
  std::string event = args.text("event");
  if (args.failed()) return call.reply.fail(args.error());
  shell.listen(call.window, event);
  call.reply.json("null");
}

// The network work runs on a thread of its own: the main loop keeps drawing.
void off_main(Invocation&& call, std::function<void(const Reply&)> work) {
  Reply reply = call.reply;
  if (Result<void> started = run_detached("updater", [reply, work = std::move(work)] { work(reply); }); !started) {
    reply.fail(started.error());
  }
}

void check_update(Shell&, const Application& app, Invocation&& call) {
  off_main(std::move(call), [updater = app.updater](const Reply& reply) {
    auto offer = updater->check();
    if (!offer) return reply.fail(offer.error());
    if (!*offer) return reply.json("null");
    const UpdateOffer& o = **offer;
    reply.json(nlohmann::json{{"version", o.version},
                              {"currentVersion", o.current_version},
                              {"notes", o.notes},
                              {"date", o.date}}
                   .dump());
  });
}

void download_and_install(Shell& shell, const Application& app, Invocation&& call) {
  off_main(std::move(call), [&shell, updater = app.updater](const Reply& reply) {
    const auto send = [&shell](const nlohmann::json& payload) { shell.emit("update-progress", payload.dump()); };
    auto last = std::chrono::steady_clock::now();
    std::size_t pending = 0;
    DownloadEvents events;
    events.start = [&](std::optional<std::uint64_t> total) {
      send({{"stage", "start"}, {"total", total ? nlohmann::json(*total) : nlohmann::json()}});
    };
    events.chunk = [&](std::size_t length) {
      pending += length;
      if (auto now = std::chrono::steady_clock::now(); now - last >= progress_interval) {
        send({{"stage", "chunk"}, {"length", pending}});
        pending = 0;
        last = now;
      }
    };
    events.end = [&] {
      if (pending > 0) send({{"stage", "chunk"}, {"length", pending}});
      send({{"stage", "end"}});
    };
    answer(reply, updater->download_and_install(events));
  });
}

void restart(Shell&, const Application& app, Invocation&& call) { call.reply.fail(app.updater->restart().text); }

using ShellCommand = void (*)(Shell&, const Application&, Invocation&&);

const std::map<std::string, ShellCommand, std::less<>>& shell_commands() {
  static const std::map<std::string, ShellCommand, std::less<>> table = {
      {"plugin:window|close", &close_window},
      {"plugin:event|listen", &listen},
      {"plugin:updater|check", &check_update},
      {"plugin:updater|download_and_install", &download_and_install},
      {"plugin:process|restart", &restart},
  };
  return table;
}

bool needs_updater(const std::string& command) {
  return command.starts_with("plugin:updater|") || command == "plugin:process|restart";
}

}  // namespace

void serve_invocation(Shell& shell, const Application& app, Invocation&& call) {
  if (call.command.starts_with(shell_prefix)) {
    if (!granted(app, call.window, call.command)) {
      call.reply.fail(fmt::format("{} not allowed on window \"{}\"", call.command, call.window));
      return;
    }
    auto it = shell_commands().find(call.command);
    if (it == shell_commands().end() || (needs_updater(call.command) && !app.updater)) {
      call.reply.fail(not_found_text(call.command));
      return;
    }
    it->second(shell, app, std::move(call));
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
