#pragma once
// Stiffness and consistent mass of a two-node 3-D beam element in its own
// axes (component 0 along t, 1 along P, 2 along Q; likewise the rotations).
// Euler-Bernoulli bending in two planes without shear deformation, with the
// rotary inertia of each plane in the mass (Przemieniecki, Theory of Matrix
// Structural Analysis, 1968, ch. 5 and 11); axial, torsional and the two
// bending behaviours are uncoupled in these axes.
#include "physics/fem/fe_model.hpp"

#include <Eigen/Core>

#include <cstddef>

namespace vibrel {

using Matrix6 = Eigen::Matrix<double, 6, 6>;
using Matrix12 = Eigen::Matrix<double, 12, 12>;

struct ElementMatrices {
  Matrix12 k;  // N/m, N, N·m
  Matrix12 m;  // kg, kg·m, kg·m^2
};

// Element e of the model, of length `length` metres. Its section is
// `element_sections[e]` when the model has them, else the uncut section.
ElementMatrices element_matrices(const FeModel& model, std::size_t e, double length);

}  // namespace vibrel
