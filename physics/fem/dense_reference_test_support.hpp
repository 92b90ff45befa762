#pragma once
// Reference for tests only: the eigenvalues of a wire's assembled stiffness
// and mass over its free degrees of freedom, by a dense generalized
// self-adjoint eigen-solve. It shares the assembly with the solver but none of
// its iteration, so it checks the subspace solve and anything built on it.
#include <cstddef>
#include <vector>

#include <Eigen/Dense>

#include "physics/fem/assembly.hpp"
#include "physics/fem/element_frames.hpp"
#include "physics/fem/fe_model.hpp"
#include "physics/fem/node_frames.hpp"

namespace vibrel::testing {

// λ = ω² (s⁻²) ascending, the rigid-body modes of a free wire left out.
inline std::vector<double> dense_eigenvalues(const FeModel& model) {
  const ElementFrames frames = element_frames(model);
  const Assembly a = assemble(model, frames, node_frames(model, frames));
  const std::vector<std::size_t> dofs = free_dofs(held_dofs(model));
  const auto n = static_cast<Eigen::Index>(dofs.size());
  Eigen::MatrixXd k(n, n), m(n, n);
  for (Eigen::Index r = 0; r < n; ++r) {
    for (Eigen::Index c = 0; c < n; ++c) {
      k(r, c) = a.k.at(dofs[static_cast<std::size_t>(r)], dofs[static_cast<std::size_t>(c)]);
      m(r, c) = a.m.at(dofs[static_cast<std::size_t>(r)], dofs[static_cast<std::size_t>(c)]);
    }
  }
  const Eigen::GeneralizedSelfAdjointEigenSolver<Eigen::MatrixXd> solver(k, m,
                                                                       Eigen::EigenvaluesOnly);
  std::vector<double> out;
  for (Eigen::Index i = static_cast<Eigen::Index>(rigid_count(model)); i < n; ++i) {
    out.push_back(solver.eigenvalues()(i));
  }
  return out;
}

}  // namespace vibrel::testing
