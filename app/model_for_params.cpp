#include "app/model_for_params.hpp"

#include "physics/model/annotate_fe_modes.hpp"
#include "physics/model/build_model.hpp"
#include "physics/model/solve_fe.hpp"

namespace vibrel {

namespace {

// The model built and the worker's job updated; nothing attached yet.
struct QueuedModel {
  ModelState state;
  bool held_is_for_params = false;
  bool meshable = false;
};

QueuedModel queue_model(App& app, const Params& params) {
  QueuedModel queued;
  ModelState& state = queued.state;
  state.model = build_model(params);
  // The key is a pure function of its inputs: computing it before the lock
  // gives the same comparison, and the lock is held only to compare and queue.
  const std::optional<std::string> key = fe_cache_key(params, state.model);
  const FeQueue::Held held = app.fe.request(params, key);
  state.solving = held.solving;
  state.fe_generation = held.generation;
  state.solution = held.solved;
  queued.held_is_for_params = held.for_request;
  queued.meshable = key.has_value();
  return queued;
}

}  // namespace

ModelState model_for_params(App& app, const Params& params) {
  ModelState state = queue_model(app, params).state;
  // The solution attached may be older than the request (a newer job waits).
  if (state.solution) annotate_fe_modes(params, state.model, *state.solution);
  return state;
}

ModelState model_solved_for(App& app, const Params& params) {
  QueuedModel queued = queue_model(app, params);
  ModelState& state = queued.state;
  if (!queued.held_is_for_params) {
    state.solution = nullptr;
    if (queued.meshable) state.solution = app.solve ? app.solve(params) : solve_params(params);
  }
  if (state.solution) annotate_fe_modes(params, state.model, *state.solution);
  return std::move(state);
}

std::shared_ptr<const FeSolution> solve_params(const Params& params) {
  const Model model = build_model(params);
  Result<FeSolution, FeFailure> solution = solve_fe(params, model);
  if (!solution) return nullptr;
  return std::make_shared<const FeSolution>(std::move(*solution));
}

}  // namespace vibrel
