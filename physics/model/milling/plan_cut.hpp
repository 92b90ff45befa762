#pragma once
// The milling plan: one cut (position, pass length, angle, depth) that brings
// the doublet of a curved vibrel to unison, or as close to it as one cut can.
#include <array>

#include "base/result.hpp"
#include "physics/model/milling/find_doublet.hpp"
#include "physics/model/milling/solve_tally.hpp"
#include "physics/model/params.hpp"

namespace vibrel {

// Field order is the order of the JSON keys the back end writes.
struct CutPlan {
  double pos_mm = 0;     // middle of the pass, from the heel along the centre line
  double length_mm = 0;  // flat bottom of the pass
  double angle_deg = 0;  // 0 or 90
  double depth_mm = 0;
  std::array<double, 2> before{};  // doublet's lower and upper frequency, uncut, Hz
  std::array<double, 2> after{};   // the same two places of the mode list, cut, Hz
  double mixing = 1;  // smaller family share of the two cut modes; 1 if that solve failed
};

// The plan of the cut that `record` carries: solves it once more for `after`
// and `mixing`; when that solve fails, `after` repeats `before`, mixing 1.
CutPlan make_cut_plan(const Params& record, double angle_deg, Doublet doublet,
                      std::array<double, 2> before, SolveTally* tally = nullptr);

// Chooses the side to cut from which doublet member is higher, ranks places
// with a first-order scan, then searches with full solves: the depth at the
// two best places with the user's pass length, then if needed the pass length
// at a quarter-width depth at mid-length and two more places. At most 210
// solves. Error texts: "réservé aux vibrels courbes", "section invalide",
// "forme invalide", "pas de modes calculés", those of find_doublet, a length
// search's "pas de modes calculés" or "mode absent", the refusal of a cutter
// without diameter, and "aucun fraisage au quart de la largeur ({:.3} mm) …".
Result<CutPlan> plan_cut(const Params& params, SolveTally* tally = nullptr);

}  // namespace vibrel
