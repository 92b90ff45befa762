#pragma once
// Loss factor of one bending mode moving along one direction of the section
// plane: heel, air, thermoelastic and material losses added.
#include "physics/model/params.hpp"
#include "physics/section/outline.hpp"

namespace vibrel {

// eta = eta_heel + (eta_air + (eta_ted + eta_mat)).
//  - eta_mat: eta_override when it is > 0, otherwise material.eta.
//  - eta_ted: Zener's relaxation strength E alpha^2 T / (rho c) at T = 293 K
//    times the Lifshitz-Roukes factor of a plate as thick as the section's
//    equivalent thickness h = sqrt(12 I / A) (Lifshitz & Roukes, Phys. Rev. B
//    61, 5600, 2000); exact for a rectangle bending across its thickness,
//    an estimate for other sections.
//  - eta_air: Stokes' oscillating cylinder whose diameter is the outline's
//    width across the motion; valid for a slender wire in still air at 20 C.
//    An outline with no width across the motion (empty, or all points on the
//    line of motion) gives no air term.
// Units: outline mm, area_mm2 mm^2, material SI (nu unused), freq_hz Hz,
// dir_rad from the outline's x axis towards y, i_m4 the second moment of the
// coordinate along dir_rad about the centroid in m^4. Never fails.
double loss_factor(double eta_override, const Outline& outline, double area_mm2,
                   const Fields& material, double freq_hz, double dir_rad, double i_m4,
                   double eta_heel);

// Decay time of the amplitude, s: 1 / (pi f max(eta, 1e-12)).
double decay_time(double freq_hz, double eta);

}  // namespace vibrel
