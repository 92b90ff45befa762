#pragma once
// Assembly of the element matrices into the wire's global stiffness and mass,
// and the degrees of freedom that the fixation holds. Node i owns the global
// indices 6i … 6i + 5, expressed in its node frame.
#include "physics/fem/chain_matrix.hpp"
#include "physics/fem/element_frames.hpp"
#include "physics/fem/fe_model.hpp"

#include <Eigen/Core>

#include <cstddef>
#include <vector>

namespace vibrel {

struct Assembly {
  ChainMatrix k;
  ChainMatrix m;
};

Assembly assemble(const FeModel& model, const ElementFrames& frames,
                  const std::vector<Eigen::Matrix3d>& node_frames);

// One flag per global degree of freedom. An open wire's heel and tip hold, in
// their node frames, all six when clamped and ux, uy, uz, rx when pinned (the
// two bending rotations stay free); a ring holds nothing.
std::vector<bool> held_dofs(const FeModel& model);

// The indices whose flag is not set, ascending.
std::vector<std::size_t> free_dofs(const std::vector<bool>& held);

// Rigid-body modes the solver skips: 6 for a ring or a free-free wire, else 0.
std::size_t rigid_count(const FeModel& model);

}  // namespace vibrel
