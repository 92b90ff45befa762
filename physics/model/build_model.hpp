#pragma once
#include "physics/model/model.hpp"
#include "physics/model/params.hpp"

namespace vibrel {

// The model of `p`: section outline and properties, centre line, the
// straight-beam frequencies of both principal axes with loss factors and
// decay times, torsion frequencies, strike direction, view centre and, for a
// straight vibrel, the doublet of the first mode of each axis. Never fails:
// an invalid section or centre line is recorded in the model, and a section
// that is absent leaves every list empty. `modes` is limited to 1..12, the
// range of the beam table. The same developed length serves every form.
Model build_model(const Params& p);

// A complete, independent copy, to be changed for trial settings.
Params clone_params(const Params& p);

}  // namespace vibrel
