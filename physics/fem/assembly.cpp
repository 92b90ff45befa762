/*
 * Builds the global stiffness and mass of the wire: each element's 12 × 12 matrices are rotated
 * from element axes into the node frames of its two end nodes and added into chain matrices at
 * those nodes. held_dofs turns the fixation into flags per global degree of freedom, free_dofs
 * lists the unflagged indices, and rigid_count gives the rigid-body modes the solver skips.
 */
#include "physics/fem/assembly.hpp"

#include "physics/fem/element_matrices.hpp"
#include "physics/fem/node_frames.hpp"

namespace vibrel {
namespace {

// Tᵀ A T for the block-diagonal T of element_transformation, 3 × 3 block by
// block: T is zero off its diagonal blocks.
Matrix12 to_node_axes(const Matrix12& a, const Matrix12& t) {
  Matrix12 out;
  // Sixteen 3 × 3 triple products replace the full 12 × 12 product, since every off-diagonal block
  // of T is zero.
  for (int bi = 0; bi < 4; ++bi)
    for (int bj = 0; bj < 4; ++bj)
      out.block<3, 3>(3 * bi, 3 * bj).noalias() = t.block<3, 3>(3 * bi, 3 * bi).transpose() *
                                                  a.block<3, 3>(3 * bi, 3 * bj) *
                                                  t.block<3, 3>(3 * bj, 3 * bj);
  return out;
}

}  // namespace

Assembly assemble(const FeModel& model, const ElementFrames& frames,
                  const std::vector<Eigen::Matrix3d>& node_frames) {
  const std::size_t n = model.nodes.points.size();
  Assembly out{ChainMatrix(n), ChainMatrix(n)};
  for (std::size_t e = 0; e < frames.lengths.size(); ++e) {
    // For the last node the modulo wraps to 0, which closes a ring's final element onto the heel.
    const std::size_t i = e, k = (e + 1) % n;
    const ElementMatrices em = element_matrices(model, e, frames.lengths[e]);
    const Matrix12 t = element_transformation(frames.rotations[e], node_frames[i], node_frames[k]);
    out.k.add_element(i, k, to_node_axes(em.k, t));
    out.m.add_element(i, k, to_node_axes(em.m, t));
  }
  return out;
}

std::vector<bool> held_dofs(const FeModel& model) {
  const std::size_t n = model.nodes.points.size();
  std::vector<bool> held(6 * n, false);
  // A ring has no ends to hold; the n == 0 check also keeps n - 1 below from wrapping.
  if (model.nodes.closed || n == 0) return held;
  const FixationEnds ends = fixation_ends(model.fixation);
  auto hold = [&](std::size_t node, EndKind kind) {
    // Clamped holds all six, pinned the first four (ux, uy, uz, rx); any other kind holds none.
    const std::size_t count = kind == EndKind::Clamped ? 6 : kind == EndKind::Pinned ? 4 : 0;
    for (std::size_t d = 0; d < count; ++d) held[6 * node + d] = true;
  };
  hold(0, ends.heel);
  hold(n - 1, ends.tip);
  return held;
}

std::vector<std::size_t> free_dofs(const std::vector<bool>& held) {
  std::vector<std::size_t> out;
  for (std::size_t g = 0; g < held.size(); ++g)
    if (!held[g]) out.push_back(g);
  return out;
}

std::size_t rigid_count(const FeModel& model) {
  // Without supports the wire can move and rotate freely in all six rigid directions.
  return model.nodes.closed || model.fixation == Fixation::FreeFree ? 6 : 0;
}

}  // namespace vibrel
