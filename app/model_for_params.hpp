#pragma once
// The model of one request, with the last finite-element solution attached,
// and the worker's job kept up to date for these parameters.

#include <cstdint>
#include <memory>

#include "app/app_state.hpp"
#include "physics/model/model.hpp"

namespace vibrel {

struct ModelState {
  Model model;
  bool solving = false;             // a job is pending after the request
  std::uint64_t fe_generation = 0;  // generation of the attached solution
  // The solution attached to `model`, read in the same locked section as its
  // generation: every later use of the request takes this one, never a newer.
  std::shared_ptr<const FeSolution> solution;
};

ModelState model_for_params(App& app, const Params& params);

// The same job update, but the solution attached is always one of `params`
// themselves: the one held when it was solved for them, else one solved here
// with the worker's solver, on the calling thread (none when that fails or
// the geometry cannot be meshed). For a record that must describe one
// vibrel throughout, the report.
ModelState model_solved_for(App& app, const Params& params);

// The worker's solve: the model of `params` and its modes; none on failure.
std::shared_ptr<const FeSolution> solve_params(const Params& params);

}  // namespace vibrel
