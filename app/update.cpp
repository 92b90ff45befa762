// `update`: the analysis snapshot of the page's settings.

#include "app/analysis_snapshot.hpp"
#include "app/commands.hpp"
#include "app/model_for_params.hpp"
#include "app/params_arg.hpp"
#include "app/pool_parts.hpp"
#include "shell/args.hpp"

namespace vibrel {

// A decoding failure surfaces through args.failed(), which update checks after reading every
// argument.
Params decode_params(shell::Args& args) {
  return args.custom<Params>("params", decode_params_arg);
}

void update(CommandContext& context, shell::Invocation& call) {
  shell::Args args(call);
  Params params = decode_params(args);
  const std::string have_sound = args.text("haveSound");
  const std::string have_bode = args.text("haveBode");
  // The check runs once, after all three arguments are read.
  if (args.failed()) return call.reply.reject(args.failure());
  // The model, whether a solve is running and the finite-element generation all come from one
  // model_for_params call and go together into the snapshot.
  ModelState state = model_for_params(*context.app, params);
  call.reply.json(analysis_snapshot(*context.app, params,
                                    {state.model, state.solving, state.fe_generation, have_sound, have_bode, nullptr,
                                     pool_parts(context.tasks)}));
}

}  // namespace vibrel
