#pragma once
// Removing a layer of material from a section outline.
#include <optional>

#include "physics/model/params.hpp"
#include "physics/section/outline.hpp"

namespace vibrel {

// Removes everything within depth_mm of the outline's extreme vertex on the
// side opposite to `dir` (a unit direction makes depth_mm a depth in mm; the
// cutter comes from -dir). One pass of half-plane clipping. Absent when the
// outline is empty or the rest has at most two points or an area of at most
// 1e-12 mm^2.
std::optional<Outline> cut_polygon(const Outline& outline, Point2 dir, double depth_mm);

// The section after a milling cut of depth_mm in the cutting direction of `p`
// (cut_angle_deg + section_angle_deg: 0 takes the layer off the -x side, 90
// off the +y side). A depth of 0 or less returns the outline unchanged.
std::optional<Outline> milled_section(const Params& p, const Outline& outline, double depth_mm);

}  // namespace vibrel
