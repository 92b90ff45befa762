#pragma once
// First-order change of one mode's eigenvalue when some elements of a solved
// wire take new sections, with the mode shape held fixed: for a
// mass-normalised φ, Δλ ≈ Σ φᵀ(ΔK − λ·ΔM)φ over the changed elements
// (Rayleigh's quotient is stationary at an eigenvector; see Fox and Kapoor,
// "Rates of change of eigenvalues and eigenvectors", AIAA J. 6, 1968).
// Only the changed elements' matrices are evaluated: no assembly, no solve.
#include <array>
#include <cstddef>
#include <span>

#include <Eigen/Core>

#include "physics/fem/changed_element.hpp"
#include "physics/fem/fe_model.hpp"
#include "physics/fem/solve_modes.hpp"

namespace vibrel {

using Vector12 = Eigen::Matrix<double, 12, 1>;

// The twelve degrees of freedom of a mode shape on element e (nodes e and
// (e + 1) mod node_count), in the element axes of `rotation` (rows t, P, Q)
// and divided by `scale`, the factor the solver multiplied the
// mass-orthonormal eigenvector by: R·u_i, R·r_i, R·u_j, R·r_j, over scale.
Vector12 element_local_dofs(std::span<const std::array<double, 6>> shape, std::size_t e,
                            const Eigen::Matrix3d& rotation, double scale,
                            std::size_t node_count);

// Δλ (s⁻², λ = ω² with ω in rad/s) of mode k of `solution`, which was solved
// from `base`, when each listed element takes its new section; Δf ≈ Δλ/(8π²f).
// k must index a mode of the solution and every element one of `base`.
double mode_sensitivity(const FeModel& base, const FeSolution& solution, std::size_t k,
                        std::span<const ChangedElement> changes);

}  // namespace vibrel
