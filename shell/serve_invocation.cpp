/*
 * Routes one call from a page on the main thread. `serve_invocation` wraps `route` in
 * `run_guarded`, so an exception still answers the reply. `route` sends "plugin:" commands through
 * the window's permission check and a fixed table of handlers, and passes every other command to
 * the application's `on_command`. Updater handlers move their work onto a detached thread via
 * `off_main`. The download handlers report progress to the pages as throttled "update-progress"
 * events.
 */
#include "shell/shell.hpp"

#include <fmt/format.h>

#include <chrono>
#include <functional>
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

// A window with no entry in `permissions` is granted nothing.
bool granted(const Application& app, const std::string& window, const std::string& command) {
  auto it = app.permissions.find(window);
  return it != app.permissions.end() && it->second.count(command) > 0;
}

void close_window(Shell& shell, const Application&, Invocation&& call) { call.reply.answer(shell.close_window(call.window)); }

void listen(Shell& shell, const Application&, Invocation&& call) {
  Args args(call);
  std::string event = args.text("event");
  // Bad arguments are refused before the window is registered as a listener.
  if (args.failed()) return call.reply.reject(args.failure());
  shell.listen(call.window, event);
  call.reply.json("null");
}

// The network work runs on a thread of its own: the main loop keeps drawing.
void off_main(Invocation&& call, std::function<void(const Reply&)> work) {
  // A copy of the reply is kept outside the lambda so that a thread that fails to start can still
  // answer the call.
  Reply reply = call.reply;
  Result<void> started = run_detached("updater", [reply, command = std::move(call.command), work = std::move(work)] {
    // `run_guarded` gets the reply and the command name, so a throwing `work` still answers the
    // call with text naming the command.
    run_guarded(reply, command, [&] { work(reply); });
  });
  if (!started) reply.reject(started.reason());
}

void check_update(Shell&, const Application& app, Invocation&& call) {
  off_main(std::move(call), [updater = app.updater](const Reply& reply) {
    auto offer = updater->check();
    if (!offer) return reply.reject(offer.reason());
    // An empty offer means no newer version, which the page receives as null.
    if (!*offer) return reply.json("null");
    const UpdateOffer& o = **offer;
    reply.json(nlohmann::json{{"version", o.version},
                              {"currentVersion", o.current_version},
                              {"notes", o.notes},
                              {"date", o.date}}
                   .dump());
  });
}

using DownloadStep = Result<void> (Updater::*)(const DownloadEvents&);

// Runs `step` off the main thread, its progress sent to the pages as
// "update-progress" events.
void downloading(Shell& shell, const Application& app, Invocation&& call, DownloadStep step) {
  // `pending` and `last` are locals of this lambda, and the event callbacks capture them by
  // reference. This is valid because `step` runs synchronously before the lambda returns.
  off_main(std::move(call), [&shell, updater = app.updater, step](const Reply& reply) {
    const auto send = [&shell](const nlohmann::json& payload) { shell.emit("update-progress", payload.dump()); };
    auto last = std::chrono::steady_clock::now();
    std::size_t pending = 0;
    DownloadEvents events;
    events.start = [&](std::optional<std::uint64_t> total) {
      send({{"stage", "start"}, {"total", total ? nlohmann::json(*total) : nlohmann::json()}});
    };
    events.chunk = [&](std::size_t length) {
      // Chunks add up until 100 ms have passed since the last event. For example, 4096-byte chunks
      // arriving every 10 ms go out as one event of about 40960 bytes.
      pending += length;
      if (auto now = std::chrono::steady_clock::now(); now - last >= progress_interval) {
        send({{"stage", "chunk"}, {"length", pending}});
        pending = 0;
        last = now;
      }
    };
    events.end = [&] {
      // The remainder that no interval flushed goes out before "end", so the chunk lengths the
      // page receives add up to every byte.
      if (pending > 0) send({{"stage", "chunk"}, {"length", pending}});
      send({{"stage", "end"}});
    };
    // `std::invoke` calls the member function pointer (`download` or `download_and_install`) on
    // the updater.
    reply.answer(std::invoke(step, *updater, events));
  });
}

void download(Shell& shell, const Application& app, Invocation&& call) {
  downloading(shell, app, std::move(call), &Updater::download);
}

void download_and_install(Shell& shell, const Application& app, Invocation&& call) {
  downloading(shell, app, std::move(call), &Updater::download_and_install);
}

// A rename beside the program file: quick enough for the main thread.
void install(Shell&, const Application& app, Invocation&& call) { call.reply.answer(app.updater->install()); }

// `restart` hands back a `Failure`, never a success, so the call is answered as refused with its
// text.
void restart(Shell&, const Application& app, Invocation&& call) { call.reply.reject(app.updater->restart()); }

using ShellCommand = void (*)(Shell&, const Application&, Invocation&&);

// The table is built once on first use. `std::less<>` allows transparent lookup with other string
// types.
const std::map<std::string, ShellCommand, std::less<>>& shell_commands() {
  static const std::map<std::string, ShellCommand, std::less<>> table = {
      {"plugin:window|close", &close_window},
      {"plugin:event|listen", &listen},
      {"plugin:updater|check", &check_update},
      {"plugin:updater|download", &download},
      {"plugin:updater|install", &install},
      {"plugin:updater|download_and_install", &download_and_install},
      {"plugin:process|restart", &restart},
  };
  return table;
}

// Without an updater these commands are answered as not found, even when the window has permission
// for them.
bool needs_updater(const std::string& command) {
  return command.starts_with("plugin:updater|") || command == "plugin:process|restart";
}

// The shell's own commands after the calling window's permission check,
// everything else to the application.
void route(Shell& shell, const Application& app, Invocation&& call) {
  if (call.command.starts_with(shell_prefix)) {
    // The permission check comes before the table lookup, so an unknown "plugin:" name on a window
    // without permission gets the "not allowed" text, not "not found".
    if (!granted(app, call.window, call.command)) {
      return call.reply.reject({fmt::format("{} not allowed on window \"{}\"", call.command, call.window)});
    }
    auto it = shell_commands().find(call.command);
    if (it == shell_commands().end() || (needs_updater(call.command) && !app.updater)) {
      return call.reply.reject({not_found_text(call.command)});
    }
    return it->second(shell, app, std::move(call));
  }
  // The reply and the name are copied before the call is moved into `on_command`, so a false
  // return can still be refused by name.
  Reply reply = call.reply;
  std::string name = call.command;
  if (!app.on_command(shell, std::move(call))) reply.reject({not_found_text(name)});
}

}  // namespace

void serve_invocation(Shell& shell, const Application& app, Invocation&& call) {
  // These copies outlive the move of `call` inside the guarded lambda, so `run_guarded` can still
  // answer and name the command.
  const Reply reply = call.reply;
  const std::string command = call.command;
  run_guarded(reply, command, [&] { route(shell, app, std::move(call)); });
}

}  // namespace vibrel::shell
