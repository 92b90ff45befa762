#pragma once
// A slender steel strip with a closed-form note, for tests that check lengths
// and frequencies against beam theory.
#include <cmath>
#include <numbers>

namespace vibrel::testing {

inline constexpr double kStripWidthMm = 0.6;      // along the section's x
inline constexpr double kStripThicknessMm = 1.0;  // along the section's y

// Euler-Bernoulli frequency (Hz) of a 0.6 × 1.0 mm strip of steel (E = 200
// GPa, ρ = 7850 kg/m³) of length_mm, bending along x (axis 1, the lower note)
// or y, for the root b of its characteristic equation.
inline double steel_strip_hz(double b, double length_mm, bool axis1) {
  const double w = kStripWidthMm * 1e-3, h = kStripThicknessMm * 1e-3, l = length_mm * 1e-3;
  const double i = axis1 ? h * w * w * w / 12 : w * h * h * h / 12;
  return b * b / (2 * std::numbers::pi * l * l) * std::sqrt(2e11 * i / (7850 * w * h));
}

}  // namespace vibrel::testing
