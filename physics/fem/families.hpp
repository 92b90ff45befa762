#pragma once
// Which family of motion each mode belongs to: the family that holds the
// largest share of its kinetic energy.
#include "physics/fem/family.hpp"
#include "physics/fem/fe_model.hpp"
#include "physics/fem/skyline.hpp"
#include "physics/fem/sparse_rows.hpp"

#include <Eigen/Core>

#include <vector>

namespace vibrel {

// One family at one node: the parts of the node's displacement (w_t) and
// rotation (w_r) that belong to it, as 3 × 3 weights in the node's frame.
struct FamilyProjector {
  Eigen::Matrix3d w_t;
  Family family;
  Eigen::Matrix3d w_r;
};

// An open wire all of whose nodes lie strictly within 1e-9 of its chord
// length from the chord line. A ring, or a chord of length 0, is not straight.
bool is_straight_open(const FeModel& model);

// Per node, its projectors turned into the node's frame: four for a straight
// wire (axis 1, axis 2, torsion, traction, from the axes of the node's
// element, the last element for the tip), two otherwise (in plane, out of plane).
std::vector<std::vector<FamilyProjector>> family_projectors(
    const std::vector<Eigen::Matrix3d>& node_frames, bool straight,
    const std::vector<Eigen::Matrix3d>& rotations);

// Kinetic energy of each family entry for every mode: entry (j, f) is sᵀ M s
// with s the part of column j of `modes` (one row per global degree of
// freedom) that projector f of every node keeps; values that are not positive
// become 0. `mass` is the full mass over all degrees of freedom, row by row.
Eigen::MatrixXd family_energies(const std::vector<std::vector<FamilyProjector>>& projectors,
                                const SparseRows& mass, const Block& modes);

}  // namespace vibrel
