/*
 * Closed-form bending and torsion frequencies of a uniform beam, plus a bisection that inverts the
 * shear-corrected bending frequency to get a length.
 */
#include "physics/beam/beam_frequency.hpp"

#include <cmath>
#include <numbers>

#include "physics/beam/beta_l.hpp"

namespace vibrel {

double shear_modulus(double e, double nu) { return e / ((nu + 1) * 2); }

double bar_celerity(double e, double rho) { return std::sqrt(e / rho); }

double euler_bernoulli_hz(double b, double length, double e, double i, double rho, double area) {
  return b * b / (2 * std::numbers::pi * length * length) * std::sqrt(e * i / (rho * area));
}

double timoshenko_hz(double f_eb, double b, double length, double i, double area, double e,
                     double nu) {
  const double g = shear_modulus(e, nu);
  const double bl = b / length;
  // With b/L in 1/m and I/A in m^2 the term under the root is dimensionless; for positive inputs
  // it exceeds 1, so the result lies below f_eb.
  return f_eb / std::sqrt(bl * bl * (i / area) * (e / (kShearFactor * g) + 1) + 1);
}

double torsion_hz(Fixation f, std::size_t i, double length, double g, double j, double rho,
                  double ip) {
  const bool quarter_wave = f == Fixation::ClampedFree;
  const double c = quarter_wave ? 0.25 : 0.5;
  // For example, clamped-free i = 2 gives n = 3, a three-quarter wave.
  const double n = quarter_wave ? 2 * static_cast<double>(i) - 1 : static_cast<double>(i);
  return n * c / length * std::sqrt(g * j / (rho * ip));
}

double length_for_frequency(double target_hz, std::size_t k, double i, double area, double e,
                            double rho, double nu, Fixation f) {
  const double b = beta_l(f, k);
  double lo = 1e-4, hi = 5;
  for (int step = 0; step < 80; ++step) {
    const double mid = (lo + hi) * 0.5;
    const double f_t = timoshenko_hz(euler_bernoulli_hz(b, mid, e, i, rho, area), b, mid, i, area, e, nu);
    // The frequency falls as the length grows, so a value above the target puts the root at a
    // longer length.
    if (f_t > target_hz) {
      lo = mid;  // too short
    } else {
      hi = mid;
    }
  }
  return (lo + hi) * 0.5;
}

}  // namespace vibrel
