#pragma once
// How deep the cutter reaches at one point of the wire. A round cutter of
// diameter `cut_diameter_mm`, sunk `cut_depth_mm` into the wire, runs along
// it over `cut_length_mm` centred on `cut_pos_mm` (0: a plunge): full depth
// over the flat bottom of the pass, then the cutter's circle.
#include "physics/model/params.hpp"

namespace vibrel {

// The depth (mm) at x_mm from the heel along the developed length; 0 where
// the cutter does not reach and without a cut.
double cutter_depth_mm(const Params& p, double x_mm);

}  // namespace vibrel
