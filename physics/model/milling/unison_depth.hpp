#pragma once
// Depth to unison: with the cut position, pass length, cutter and cutting
// direction the user set, the depth at which the doublet of a curved vibrel
// comes closest to unison, and the gap that remains there.
#include "base/result.hpp"
#include "physics/model/milling/solve_tally.hpp"
#include "physics/model/params.hpp"

namespace vibrel {

struct UnisonCut {
  double depth_mm = 0;
  double gap_hz = 0;  // gap that remains at that depth
};

// The record's own cut depth is ignored: every trial sets its own, between 0
// and a quarter of the section's width in the cutting direction. Each trial
// is a full finite-element solve, at most 42 in all. Error texts, in the order
// tested: "réservé aux vibrels courbes", "section invalide", those of
// find_doublet, an evaluation's "pas de modes calculés" or "mode absent", the
// refusal of a cutter without diameter, and "fraiser de ce côté et à cet
// endroit éloigne les deux EL{} …" when no depth narrows the gap.
Result<UnisonCut> unison_depth(const Params& params, SolveTally* tally = nullptr);

// Refusal of a cutter whose diameter is not positive: no trial would cut.
inline constexpr const char* kNoCutterDiameter =
    "diamètre de fraise nul ou négatif : choisir une fraise de diamètre positif";

}  // namespace vibrel
