#include "app/dispatch_command.hpp"

#include <array>
#include <string_view>

#include "app/commands.hpp"

namespace vibrel {

namespace {

// Where a command runs: at once on the main thread, or as a task of the pool.
// Long searches leave their task for a thread of their own (see the milling
// commands), so they never hold a task thread. The main thread reads no
// argument: `join_step`, which joins there, decodes its own as a task first.
enum class Runs { Main, Task };

struct Command {
  std::string_view name;
  Runs runs;
  void (*body)(CommandContext&, shell::Invocation&);
};

// Every command of the page.
constexpr std::array<Command, 14> commands{{
    {"startup", Runs::Main, &startup},
    {"update", Runs::Task, &update},
    {"motion", Runs::Task, &motion},
    {"fe_geometry", Runs::Main, &fe_geometry},
    {"samples", Runs::Main, &samples},
    {"save_wav", Runs::Main, &save_wav},
    {"open_manual", Runs::Main, &open_manual},
    {"cut_plan", Runs::Task, &cut_plan},
    {"cut_unison", Runs::Task, &cut_unison},
    {"join_step", Runs::Task, &join_step},
    // Their tasks wait for the user's answer to a file dialog.
    {"save_params", Runs::Task, &save_params},
    {"open_params", Runs::Task, &open_params},
    {"export_report", Runs::Task, &export_report},
    {"open_step", Runs::Task, &open_step},
}};

}  // namespace

// A failure here is the user's to read (a file that could not be written),
// not an error of the call: the page shows the text as it stands.
void answer_text(const shell::Reply& reply, const Result<std::string>& text) {
  reply.json(JsonWriter().string(text ? *text : "échec : " + text.error()).take());
}

bool dispatch_command(const std::shared_ptr<CommandContext>& context, shell::Invocation&& call) {
  for (const Command& command : commands) {
    if (command.name != call.command) continue;
    if (command.runs == Runs::Main) {
      // Guarded by the shell, which routed the call here on the main thread.
      command.body(*context, call);
      // Whatever the page sent with a command that reads nothing is freed
      // off the main thread: a body may hold millions of values.
      context->tasks.submit([unread = std::move(call.args)] {});
    } else {
      context->tasks.submit([&command, context, call = std::move(call)]() mutable {
        shell::run_guarded(call.reply, command.name, [&] { command.body(*context, call); });
      });
    }
    return true;
  }
  return false;
}

}  // namespace vibrel
