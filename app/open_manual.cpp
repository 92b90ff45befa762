#include "app/commands.hpp"
#include "config/app_config.hpp"

namespace vibrel {

void open_manual(CommandContext& context, shell::Invocation& call) {
  const shell::WindowSpec spec = manual_window_spec();
  // An open manual is brought forward as it is: not reloaded, not moved.
  call.reply.answer(context.shell.has_window(spec.label) ? context.shell.focus_window(spec.label)
                                                         : context.shell.create_window(spec));
}

}  // namespace vibrel
