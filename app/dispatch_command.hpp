#pragma once
// The one handler of the page's commands: recognises the name, runs the
// command at once on the main thread or as a task, and replies exactly once.

#include <memory>

#include "app/app_state.hpp"
#include "shell/invocation.hpp"
#include "shell/shell.hpp"
#include "shell/task_pool.hpp"

namespace vibrel {

struct CommandContext {
  shell::Shell& shell;
  std::shared_ptr<App> app;
  shell::TaskPool tasks;
  // The milling searches: seconds of solves each, on threads of their own
  // that yield to the update path; more requests than threads wait in turn.
  shell::TaskPool searches;
};

// Returns false, without replying, for a name that is not a command.
// The context is shared with the tasks it starts.
bool dispatch_command(const std::shared_ptr<CommandContext>& context, shell::Invocation&& call);

}  // namespace vibrel
