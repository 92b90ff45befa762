#pragma once
// The bodies of the page's commands. Each decodes its own arguments from the
// invocation and answers its reply exactly once.

#include <cstdio>
#include <string>
#include <vector>

#include "app/dispatch_command.hpp"
#include "base/json_writer.hpp"
#include "physics/model/model.hpp"
#include "physics/model/params.hpp"
#include "physics/model/sound/partial.hpp"
#include "shell/args.hpp"

namespace vibrel {

void startup(CommandContext& context, shell::Invocation& call);
void update(CommandContext& context, shell::Invocation& call);
void motion(CommandContext& context, shell::Invocation& call);
void fe_geometry(CommandContext& context, shell::Invocation& call);
void cut_plan(CommandContext& context, shell::Invocation& call);
void cut_unison(CommandContext& context, shell::Invocation& call);
void open_manual(CommandContext& context, shell::Invocation& call);
void samples(CommandContext& context, shell::Invocation& call);
void save_wav(CommandContext& context, shell::Invocation& call);
void save_params(CommandContext& context, shell::Invocation& call);
void open_params(CommandContext& context, shell::Invocation& call);
void export_report(CommandContext& context, shell::Invocation& call);
void open_step(CommandContext& context, shell::Invocation& call);
void join_step(CommandContext& context, shell::Invocation& call);

// Key of the motion after the strike: the solution's generation, the mode
// list and the motion's own inputs.
std::string motion_key(std::uint64_t generation, const Model& model, const Params& p);

// The reply of the commands whose failures are ordinary texts the page shows
// to the user: the text, or "échec : " and the failure's reason, as a JSON
// string.
void answer_text(const shell::Reply& reply, const Result<std::string>& text);

// The `params` argument, bounded (see params_arg.hpp).
Params decode_params(shell::Args& args);

// "vibrel-{}Hz-{}Hz.wav" with the first two partials in whole hertz.
std::string wav_file_name(const std::vector<Partial>& partials);

// The `startup` reply for a command line (the program's path first); an
// unknown `--forme` value is reported on `warnings`.
std::string startup_reply(const std::vector<std::string>& args, std::FILE* warnings);

}  // namespace vibrel
