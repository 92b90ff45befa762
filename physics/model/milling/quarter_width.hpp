#pragma once
// The deepest cut the milling tools try: a quarter of the section's width
// measured along the cutting direction. Deeper cuts weaken the wire more than
// tuning is worth.
#include <span>

#include "physics/model/params.hpp"

namespace vibrel {

// A quarter of (largest − smallest) of x·cos a − y·sin a over the outline's
// points (mm), a the cutting direction in radians; NaN projections skipped.
double quarter_width(std::span<const Point2> outline, double angle_rad);

// The cutting direction of a record in radians: cut angle plus section angle.
double cutting_angle_rad(const Params& params);

}  // namespace vibrel
