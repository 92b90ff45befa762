#include "physics/fem/mode_sensitivity.hpp"

#include <cmath>
#include <vector>

#include "base/angle.hpp"
#include "physics/fem/element_frames.hpp"
#include "physics/fem/element_matrices.hpp"

namespace vibrel {

namespace {

// φᵀ(K − ω²M)φ: the element's strain energy less ω² times its kinetic one.
double energy_balance(const ElementMatrices& km, double omega2, const Vector12& phi) {
  return phi.dot(km.k * phi) - omega2 * phi.dot(km.m * phi);
}

}  // namespace

Vector12 element_local_dofs(std::span<const std::array<double, 6>> shape, std::size_t e,
                            const Eigen::Matrix3d& rotation, double scale,
                            std::size_t node_count) {
  Vector12 out;
  const std::size_t nodes[2] = {e, (e + 1) % node_count};
  for (std::size_t end = 0; end < 2; ++end) {
    const std::array<double, 6>& q = shape[nodes[end]];
    const Eigen::Vector3d u(q[0], q[1], q[2]);
    const Eigen::Vector3d r(q[3], q[4], q[5]);
    const auto at = static_cast<Eigen::Index>(6 * end);
    out.segment<3>(at) = rotation * u / scale;
    out.segment<3>(at + 3) = rotation * r / scale;
  }
  return out;
}

double mode_sensitivity(const FeModel& base, const FeSolution& solution, std::size_t k,
                        std::span<const ChangedElement> changes) {
  if (changes.empty()) return 0;
  const ElementFrames old_frames = element_frames(base);
  double length = 0;
  for (double l : old_frames.lengths) length += l;
  const Mode& mode = solution.modes[k];
  const double omega = kTwoPi * mode.freq;
  const double omega2 = omega * omega;
  // The solver scaled the mass-orthonormal vectors by this; undo it.
  const double scale = std::sqrt(base.material.rho * base.section.area * 1e-6 * length * 0.25);
  const std::size_t node_count = base.nodes.points.size();

  FeModel changed = base;
  double delta = 0;
  for (const auto& [e, section] : changes) {
    const double l = old_frames.lengths[e];
    // Only entry e is read; every entry holds the new section so the list has
    // the length the model requires.
    changed.element_sections.assign(old_frames.lengths.size(), section);
    const ElementMatrices old_km = element_matrices(base, e, l);
    const ElementMatrices new_km = element_matrices(changed, e, l);
    // The new principal angle turns the bending axes P and Q about t.
    const Eigen::Matrix3d new_rotation = element_frames(changed).rotations[e];
    const Vector12 phi_old = element_local_dofs(mode.shape, e, old_frames.rotations[e], scale,
                                                node_count);
    const Vector12 phi_new = element_local_dofs(mode.shape, e, new_rotation, scale, node_count);
    delta += energy_balance(new_km, omega2, phi_new) - energy_balance(old_km, omega2, phi_old);
  }
  return delta;
}

}  // namespace vibrel
