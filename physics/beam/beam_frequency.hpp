#pragma once
// Natural frequencies of a uniform straight beam. SI units: lengths m, areas
// m^2, second moments m^4, moduli Pa, densities kg/m^3; results in Hz.
#include <cstddef>

#include "physics/model/params.hpp"

namespace vibrel {

// Shear correction factor of the Timoshenko correction, a compact-section value.
inline constexpr double kShearFactor = 0.85;

double shear_modulus(double e, double nu);

// Speed of longitudinal waves in a thin bar, sqrt(E / rho), m/s.
double bar_celerity(double e, double rho);

// Euler-Bernoulli bending frequency of the mode with eigenvalue b = beta*L:
// b^2 / (2 pi L^2) sqrt(E I / (rho A)).
double euler_bernoulli_hz(double b, double length, double e, double i, double rho, double area);

// f_eb corrected for shear deformation (E / (kappa G)) and rotary inertia (+1),
// by the first-order Timoshenko factor 1 / sqrt((b/L)^2 (I/A) (E/(kappa G) + 1) + 1).
// Valid while the wavelength stays long against the section.
double timoshenko_hz(double f_eb, double b, double length, double i, double area, double e,
                     double nu);

// Torsion mode i (from 1) of a uniform shaft: n c / L sqrt(G J / (rho Ip)),
// with a quarter wave (c = 0.25, n = 2i - 1) for a clamped-free shaft and a
// half wave (c = 0.5, n = i) for every other pair of ends.
double torsion_hz(Fixation f, std::size_t i, double length, double g, double j, double rho,
                  double ip);

// The length (m) at which bending mode k has the Timoshenko-corrected
// frequency target_hz: 80 bisection steps between 1e-4 m and 5 m, so a target
// out of reach gives about 1e-4 m (too high) or 5 m (too low).
double length_for_frequency(double target_hz, std::size_t k, double i, double area, double e,
                            double rho, double nu, Fixation f);

}  // namespace vibrel
