#pragma once
// The doublet of a wire with a given cut: its two frequencies and their gap.
// The doublet's two places in the mode list are those of the uncut wire
// (find_doublet); after a cut the modes there may have changed direction, so
// the gap is simply the spacing at those two places, never negative.
#include <cstddef>

#include "base/result.hpp"
#include "physics/model/milling/find_doublet.hpp"
#include "physics/model/milling/solve_tally.hpp"
#include "physics/model/params.hpp"

namespace vibrel {

struct DoubletFrequencies {
  double lower_hz = 0;
  double upper_hz = 0;
  // How far the two modes mix their families: the smaller of their energy
  // shares in their own family (a NaN share yields to the other).
  double mixing = 0;
};

// Builds and solves the wire of `params`, its cut applied (one full solve).
// Fails with "pas de modes calculés", or "mode absent" when the solution has
// fewer modes than the doublet's places need.
Result<DoubletFrequencies> doublet_frequencies(const Params& params, Doublet doublet,
                                               SolveTally* tally = nullptr);

// Gap (Hz) of a copy of `params` whose cut depth is depth_mm.
Result<double> gap_at_depth(const Params& params, Doublet doublet, double depth_mm,
                            SolveTally* tally = nullptr);

// Gap (Hz) of a copy of `params` whose pass length is length_mm.
Result<double> gap_at_length(const Params& params, Doublet doublet, double length_mm,
                             SolveTally* tally = nullptr);

}  // namespace vibrel
