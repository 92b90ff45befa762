#pragma once
// The analysis of one settings record as the page shows it, written as the
// `update` reply. The sound and the frequency response are kept in the
// application state under their keys, recomputed only when a key changes and
// sent only when the page does not hold the current one.

#include <cstdint>
#include <string>

#include "app/app_state.hpp"
#include "physics/model/model.hpp"

namespace vibrel {

struct SnapshotInput {
  const Model& model;  // with the finite-element modes attached
  bool solving;
  std::uint64_t generation;
  const std::string& held_sound_key;
  const std::string& held_bode_key;
};

// Writes `tune_mode` and `target_hz` back into `params` (clamped) and
// returns the reply as compact JSON. Never fails.
std::string analysis_snapshot(App& app, Params& params, const SnapshotInput& in);

}  // namespace vibrel
