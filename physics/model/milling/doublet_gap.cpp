/*
 * Solves a cut wire once per call and reads the frequencies at the doublet's two fixed places in
 * its mode list. The depth and length variants copy the record, change one cut setting, and reduce
 * the result to upper minus lower frequency. Every failure passes through unchanged as the
 * result's error.
 */
#include "physics/model/milling/doublet_gap.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "physics/model/build_model.hpp"
#include "physics/model/solve_fe.hpp"

namespace vibrel {

namespace {

double mixing_of(double a, double b) {
  // A NaN share yields to the other; the result is NaN only when both shares are NaN.
  if (std::isnan(a)) return b;
  if (std::isnan(b)) return a;
  return std::min(a, b);
}

Result<double> gap_of(const Params& params, Doublet doublet, SolveTally* tally) {
  Result<DoubletFrequencies> f = doublet_frequencies(params, doublet, tally);
  if (!f) return Result<double>::failure(f.error());
  return f->upper_hz - f->lower_hz;
}

}  // namespace

Result<DoubletFrequencies> doublet_frequencies(const Params& params, Doublet doublet,
                                               SolveTally* tally) {
  const Model model = build_model(params);
  // The tally is asked before the solve, so an abandoned search stops without running solve_fe.
  if (!start_solve(tally)) return Result<DoubletFrequencies>::failure(kSearchAbandoned);
  const Result<FeSolution, FeFailure> solution = solve_fe(params, model);
  if (!solution) return Result<DoubletFrequencies>::failure("pas de modes calculés");
  const auto& modes = solution->modes;
  // The places come from the uncut wire, so a cut solution with fewer modes is reported instead of
  // being indexed past its end.
  if (doublet.lower >= modes.size() || doublet.upper >= modes.size()) {
    return Result<DoubletFrequencies>::failure("mode absent");
  }
  const Mode& lo = modes[doublet.lower];
  const Mode& hi = modes[doublet.upper];
  return DoubletFrequencies{lo.freq, hi.freq, mixing_of(lo.fraction, hi.fraction)};
}

Result<double> gap_at_depth(const Params& params, Doublet doublet, double depth_mm,
                            SolveTally* tally) {
  Params trial = clone_params(params);
  trial.cut_depth_mm = depth_mm;
  return gap_of(trial, doublet, tally);
}

Result<double> gap_at_length(const Params& params, Doublet doublet, double length_mm,
                             SolveTally* tally) {
  Params trial = clone_params(params);
  trial.cut_length_mm = length_mm;
  return gap_of(trial, doublet, tally);
}

}  // namespace vibrel
