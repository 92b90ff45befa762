#pragma once
// The mass of a uniform wire.

namespace vibrel {

// Grams, from the section's area (mm²), the density (kg/m³) and the length
// along the wire (mm).
double wire_mass_g(double area_mm2, double rho, double length_mm);

}  // namespace vibrel
