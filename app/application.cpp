#include "app/application.hpp"

#include <algorithm>
#include <thread>

#include "app/dispatch_command.hpp"
#include "app/model_for_params.hpp"
#include "shell/updater.hpp"

namespace vibrel {

namespace {

constexpr std::size_t task_threads = 4;

// Half the machine for searches, so that however many plans are asked for,
// the update path keeps cores of its own; lower priority settles the rest.
std::size_t search_threads() { return std::max(1u, std::thread::hardware_concurrency() / 2); }
constexpr int search_nice = 10;

}  // namespace

void close_manual_with_main(shell::Shell& shell, const std::string& label, shell::WindowEvent event) {
  if (label != "main" || event != shell::WindowEvent::CloseRequested) return;
  if (shell.has_window("manual")) static_cast<void>(shell.close_window("manual"));  // a failure is ignored
}

shell::Application make_application(std::shared_ptr<App> app, const AppConfig& config) {
  // Filled by the set-up hook; every task holds it while it runs.
  auto context = std::make_shared<std::shared_ptr<CommandContext>>();
  shell::Application out;
  out.windows = config.windows;
  out.permissions = config.permissions;
  out.updater = std::make_shared<shell::Updater>(config.updater, config.version, shell::this_program());
  out.setup = [app, context](shell::Shell& shell) -> Result<void> {
    *context = std::make_shared<CommandContext>(shell, app, shell::TaskPool::start(task_threads, "task"),
                                                shell::TaskPool::start(search_threads(), "search", search_nice));
    if (!app->solve) app->solve = &solve_params;
    // The event is only posted: the worker sends it while it holds the
    // finite-element lock, which the main thread also takes.
    return shell::run_detached("fe-solver", [app, &shell] {
      app->fe.run_worker(app->solve, [&shell](std::uint64_t generation) {
        shell.emit("fe-solved", std::to_string(generation));
      });
    });
  };
  out.on_window_event = &close_manual_with_main;
  out.on_command = [context](shell::Shell&, shell::Invocation&& call) {
    return dispatch_command(*context, std::move(call));
  };
  return out;
}

}  // namespace vibrel
