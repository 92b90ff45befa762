#pragma once
// The length along the wire from heel to tip, as the tables and the report
// give it.
#include "physics/model/model.hpp"

namespace vibrel {

// The centre line's length in millimetres; `p.length_mm` when the centre
// line is absent or invalid.
double developed_length_mm(const Params& p, const Model& m);

}  // namespace vibrel
