#include "app/model_for_params.hpp"

#include "physics/model/annotate_fe_modes.hpp"
#include "physics/model/build_model.hpp"
#include "physics/model/solve_fe.hpp"

namespace vibrel {

ModelState model_for_params(App& app, const Params& params) {
  ModelState state;
  state.model = build_model(params);
  // The key is a pure function of its inputs: computing it before the lock
  // gives the same comparison, and the lock is held only to compare and queue.
  const FeQueue::Held held = app.fe.request(params, fe_cache_key(params, state.model));
  state.solving = held.solving;
  state.fe_generation = held.generation;
  state.solution = held.solved;
  // The solution attached may be older than the request (a newer job waits).
  if (held.solved) annotate_fe_modes(params, state.model, *held.solved);
  return state;
}

std::shared_ptr<const FeSolution> solve_params(const Params& params) {
  const Model model = build_model(params);
  Result<FeSolution, FeFailure> solution = solve_fe(params, model);
  if (!solution) return nullptr;
  return std::make_shared<const FeSolution>(std::move(*solution));
}

}  // namespace vibrel
