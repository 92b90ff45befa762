#pragma once
// The analysis of one settings record as the page shows it, written as the
// `update` reply. The sound and the frequency response are kept in the
// application state under their keys, recomputed only when a key changes and
// sent only when the page does not hold the current one.

#include <cstdint>
#include <string>
#include <vector>

#include "app/app_state.hpp"
#include "base/run_parts.hpp"
#include "physics/model/model.hpp"
#include "physics/model/sound/spectrum.hpp"

namespace vibrel {

// What a snapshot sent of the sound and the frequency response, as values,
// for a caller that uses them beyond the reply (the report).
struct SnapshotSound {
  std::vector<double> peaks;            // Hz, the partials in their order
  std::vector<SpectrumLine> spectrum;   // empty when no sound part was sent
  std::vector<ResponsePoint> response;  // the model's response points
};

struct SnapshotInput {
  const Model& model;  // with the finite-element modes attached
  bool solving;
  std::uint64_t generation;
  const std::string& held_sound_key;
  const std::string& held_bode_key;
  SnapshotSound* keep = nullptr;  // when set, receives what was sent
  RunParts run_parts = run_parts_in_turn;  // how the parts of a large reply are spread
};

// Writes `tune_mode` and `target_hz` back into `params` (clamped) and
// returns the reply as compact JSON. Never fails.
std::string analysis_snapshot(App& app, Params& params, const SnapshotInput& in);

}  // namespace vibrel
