#pragma once
// The bodies of the page's commands. Each decodes its own arguments from the
// invocation and answers its reply exactly once.

#include <string>
#include <vector>

#include "app/dispatch_command.hpp"
#include "app/json_writer.hpp"
#include "physics/model/partial.hpp"

namespace vibrel {

void open_manual(CommandContext& context, shell::Invocation& call);
void samples(CommandContext& context, shell::Invocation& call);
void save_wav(CommandContext& context, shell::Invocation& call);

// "vibrel-{}Hz-{}Hz.wav" with the first two partials in whole hertz.
std::string wav_file_name(const std::vector<Partial>& partials);

}  // namespace vibrel
