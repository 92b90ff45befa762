// `cut_plan` and `cut_unison`: searches of many finite-element solves, each
// on a thread of its own so that no task thread waits for seconds.

#include <fmt/format.h>

#include "app/commands.hpp"
#include "physics/model/plan_cut.hpp"
#include "physics/model/unison_depth.hpp"
#include "shell/task_pool.hpp"

namespace vibrel {

namespace {

// Decodes the record, then runs `search` on a thread of its own and answers
// from there; an internal fault of the search becomes an error reply.
template <class Search>
void run_search(shell::Invocation& call, const char* name, Search search) {
  shell::Args args(call);
  Params params = decode_params(args);
  if (args.failed()) return call.reply.fail(args.error());
  shell::Reply reply = call.reply;
  auto failure = shell::run_detached(name, [reply, params = std::move(params), search, name]() mutable {
    try {
      search(std::move(params), reply);
    } catch (const std::exception& e) {
      reply.fail(fmt::format("la tâche {} a échoué : {}", name, e.what()));
    }
  });
  if (failure) reply.fail(*failure);
}

}  // namespace

void cut_plan(CommandContext&, shell::Invocation& call) {
  run_search(call, "cut-plan", [](Params params, const shell::Reply& reply) {
    Result<CutPlan> plan = plan_cut(params);
    if (!plan) return reply.fail(plan.error());
    JsonWriter w;
    w.begin_object().key("pos_mm").number(plan->pos_mm).key("length_mm").number(plan->length_mm);
    w.key("angle_deg").number(plan->angle_deg).key("depth_mm").number(plan->depth_mm);
    w.key("before").point(plan->before[0], plan->before[1]).key("after").point(plan->after[0], plan->after[1]);
    w.key("mixing").number(plan->mixing).end_object();
    reply.json(w.take());
  });
}

void cut_unison(CommandContext&, shell::Invocation& call) {
  run_search(call, "cut-unison", [](Params params, const shell::Reply& reply) {
    Result<UnisonCut> cut = unison_depth(params);
    if (!cut) return reply.fail(cut.error());
    reply.json(JsonWriter().point(cut->depth_mm, cut->gap_hz).take());
  });
}

}  // namespace vibrel
