#pragma once
// Turns the modes of a finite-element solution into the model's mode rows
// (label, decay time, share of the strike, whether the mode counts) and, for a
// curved vibrel, its doublet and view centre.
#include "physics/fem/fe_solution.hpp"
#include "physics/model/model.hpp"
#include "physics/model/params.hpp"

namespace vibrel {

// Appends one row per mode to model.fe_rows, in the solution's order. The
// solution may be older than `p` (the back end shows the last one it holds
// while a newer solve waits): nothing assumes its node count matches
// `fe_elements`. Does nothing without a section; adds no row without a valid
// centre line or without nodes. A curved vibrel also gets the first "plan xy"
// and the first "selon z" rows as its doublet, with the strike shares
// normalised, and the centroid of the nodes as its view centre.
void annotate_fe_modes(const Params& p, Model& model, const FeSolution& solution);

}  // namespace vibrel
