#pragma once
// Test helper: a straight imported curve in the xy plane.
#include <cmath>
#include <cstdint>
#include <numbers>

#include "physics/step/wire_curves.hpp"

namespace vibrel::step_test {

// From `from` in the direction `angle_deg`, `length` mm long.
inline ImportedCurve straight(std::uint64_t id, Point3 from, double angle_deg, double length = 10.0) {
  const double a = angle_deg * std::numbers::pi / 180.0;
  return {{from, {from[0] + length * std::cos(a), from[1] + length * std::sin(a), from[2]}}, id};
}

}  // namespace vibrel::step_test
