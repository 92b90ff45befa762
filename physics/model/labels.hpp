#pragma once
// Names of straight-beam modes, as tables show them and as `excluded` lists
// them; French note names; the mode of the tuning aid; the shape key.
#include <cstddef>
#include <optional>
#include <string>

#include "physics/model/model.hpp"
#include "physics/model/params.hpp"

namespace vibrel {

// Table label of straight-beam mode k + 1 (k from 0): "EL1", "EE3", ...
std::string mode_label(Fixation f, std::size_t k);

// Whether straight-beam mode n (from 1) of axis a + 1 counts in the
// calculations: `p.excluded` does not hold its label "EL1 · axe 2".
bool keep_mode(const Params& p, std::size_t n, std::size_t a);

// A frequency as the nearest note of the equal-tempered scale (la3 = 440 Hz,
// French names "do" … "si", octave numbers that may be negative) and its
// deviation in cents, −50 … +50. Halfway goes away from la3.
struct NoteName {
  std::string name;  // "la3", "ré#-2"
  double cents;
};
NoteName note_name(double freq_hz);

// The mode the tuning aid works on: for a curved vibrel the finite-element row
// `tune_mode` (none before the solve delivers it); for a straight one the
// Timoshenko frequency of beam row `tune_mode` on axis 1 (`tune_axis` 0) or
// axis 2 (any other value), labelled "EL1 axe 2".
struct TunedMode {
  std::string label;
  double freq;  // Hz
};
std::optional<TunedMode> tuned_mode(const Params& p, const Model& model);

// Changes exactly when the drawn geometry changes: the section and its sizes,
// the imported section points, length_mm, section_zoom, the fixation, the
// centre line, section_angle_deg and fe_elements. Compared only for equality.
std::string make_shape_key(const Params& p);

}  // namespace vibrel
