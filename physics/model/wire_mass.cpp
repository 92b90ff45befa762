/*
 * Wire mass in grams: area (mm² × 1e-6) times length (mm × 0.001) times density, times 1000.
 */
#include "physics/model/wire_mass.hpp"

namespace vibrel {

double wire_mass_g(double area_mm2, double rho, double length_mm) {
  return area_mm2 * rho * 1e-6 * length_mm * 0.001 * 1000;
}

}  // namespace vibrel
