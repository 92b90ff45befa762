// `cut_plan` and `cut_unison`: searches of many finite-element solves, on the
// search pool so that no task thread waits for seconds.

#include "app/commands.hpp"
#include "physics/model/milling/plan_cut.hpp"
#include "physics/model/milling/unison_depth.hpp"

namespace vibrel {

namespace {

bool abandoned(const SolveTally& tally) { return tally.abandoned->load(std::memory_order_relaxed); }

// Decodes the record, then queues `search` on the search pool, which answers
// from there. A search whose caller has gone away stops before its next solve.
template <class Search>
void run_search(CommandContext& context, shell::Invocation& call, const char* name, Search search) {
  shell::Args args(call);
  Params params = decode_params(args);
  if (args.failed()) return call.reply.reject(args.failure());
  context.searches.submit([reply = call.reply, params = std::move(params), search, name]() mutable {
    SolveTally tally;
    tally.abandoned = reply.caller_gone().get();
    shell::run_guarded(reply, name, [&] { search(std::move(params), reply, tally); });
  });
}

}  // namespace

void cut_plan(CommandContext& context, shell::Invocation& call) {
  run_search(context, call, "cut_plan", [](Params params, const shell::Reply& reply, SolveTally& tally) {
    Result<CutPlan> plan = plan_cut(params, &tally);
    if (!plan) return reply.reject(abandoned(tally) ? Failure{kSearchAbandoned} : plan.reason());
    JsonWriter w;
    w.begin_object().key("pos_mm").number(plan->pos_mm).key("length_mm").number(plan->length_mm);
    w.key("angle_deg").number(plan->angle_deg).key("depth_mm").number(plan->depth_mm);
    w.key("before").point(plan->before[0], plan->before[1]).key("after").point(plan->after[0], plan->after[1]);
    w.key("mixing").number(plan->mixing).end_object();
    reply.json(w.take());
  });
}

void cut_unison(CommandContext& context, shell::Invocation& call) {
  run_search(context, call, "cut_unison", [](Params params, const shell::Reply& reply, SolveTally& tally) {
    Result<UnisonCut> cut = unison_depth(params, &tally);
    if (!cut) return reply.reject(abandoned(tally) ? Failure{kSearchAbandoned} : cut.reason());
    reply.json(JsonWriter().point(cut->depth_mm, cut->gap_hz).take());
  });
}

}  // namespace vibrel
