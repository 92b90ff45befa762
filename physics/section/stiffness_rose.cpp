/*
 * Turns a section's second moments into bending-frequency ratios: each 2° direction relative to
 * axis 2, and axis 2 over axis 1.
 */
#include "physics/section/stiffness_rose.hpp"

#include <cmath>
#include <numbers>

namespace vibrel {

std::array<double, kRoseDirections> stiffness_rose(const SectionProps& props) {
  std::array<double, kRoseDirections> rose{};
  for (std::size_t k = 0; k < kRoseDirections; ++k) {
    // Twice k degrees in radians: k = 45 gives pi/2, and k = 180 gives 2pi, so the last entry
    // repeats the first.
    const double theta = 2.0 * static_cast<double>(k) * std::numbers::pi / 180;
    rose[k] = std::sqrt(second_moment_along(props, theta) / props.i2);
  }
  return rose;
}

double axis_frequency_ratio(const SectionProps& props) { return std::sqrt(props.i2 / props.i1); }

}  // namespace vibrel
