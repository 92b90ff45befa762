#pragma once
// The one-dimensional search that the milling tools run over a cut setting
// (the depth at a fixed position, or the pass length at a fixed depth): a
// coarse scan in eighths of the range, then a golden-section refinement
// around the best sample. Every evaluation is a full finite-element solve, so
// the search stops as soon as it finds the doublet in unison.
#include <functional>
#include <string>

#include "base/result.hpp"

namespace vibrel {

// A doublet gap below this counts as unison, Hz.
inline constexpr double kUnisonGapHz = 0.05;
// A cut is only worth making when it narrows the gap by more than this, Hz.
inline constexpr double kWorthwhileNarrowingHz = 0.01;

// One evaluated setting: the value searched (mm) and the doublet gap there (Hz).
struct GapSample {
  double x = 0;
  double gap_hz = 0;
};

// Gap of the doublet with the searched setting at x, or the evaluation's error.
using GapAt = std::function<Result<double>(double x)>;

// Searches x in [0, x_max] for the smallest gap, starting from the known gap
// at x = 0. The scan evaluates x_max/8, 2 x_max/8, ... x_max and stops at the
// first unison; otherwise at most 16 golden-section rounds (two fresh
// evaluations each) refine the bracket of the best scan sample. Returns the
// best sample seen, or the first evaluation error.
Result<GapSample> search_gap(double x_max, double gap_at_zero_hz, const GapAt& gap_at);

}  // namespace vibrel
