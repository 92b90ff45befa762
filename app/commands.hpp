#pragma once
// The bodies of the page's commands. Each decodes its own arguments from the
// invocation and answers its reply exactly once.

#include "app/dispatch_command.hpp"

namespace vibrel {

void open_manual(CommandContext& context, shell::Invocation& call);

}  // namespace vibrel
