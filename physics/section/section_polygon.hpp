#pragma once
#include <optional>

#include "physics/model/params.hpp"
#include "physics/section/outline.hpp"

namespace vibrel {

// The outline of the section that `p.shape` selects, built from that shape's
// fields, or absent when they describe no valid section. An imported section
// must hold at least three points and be strictly convex and counter-clockwise;
// it is returned as stored (no scale applies to it). Neither the section angle
// nor the import scale affects the outline. Whatever the shape, the sizes
// given must be finite and positive (a regular polygon has at least three
// sides), and so must the outline's area, second moments and torsion
// constant; otherwise there is no section.
std::optional<Outline> section_polygon(const Params& p);

}  // namespace vibrel
