#pragma once
// The stiffness rose of a section: how the note of a bending mode depends on
// the direction of the displacement.
#include <array>
#include <cstddef>

#include "physics/section/polygon_props.hpp"

namespace vibrel {

inline constexpr std::size_t kRoseDirections = 181;

// At theta = 0°, 2°, … 360° (from the outline's x axis towards its y axis),
// sqrt(second_moment_along(theta) / i2): a bending frequency along that
// direction as a fraction of axis 2's, from sqrt(i1 / i2) along axis 1 to 1
// along axis 2.
std::array<double, kRoseDirections> stiffness_rose(const SectionProps& props);

// f2 / f1 = sqrt(i2 / i1): how much higher axis 2 sounds than axis 1 for the
// same bending mode.
double axis_frequency_ratio(const SectionProps& props);

}  // namespace vibrel
