/*
 * Tells whether a wire is straight and open, builds per-node projectors that split each node's
 * displacement and rotation into motion families, and measures each family's kinetic energy for a
 * block of modes. family_projectors gives weights in each node's frame, which family_energies
 * applies node by node to the mode columns before multiplying by the full mass.
 */
#include "physics/fem/families.hpp"

#include <algorithm>
#include <cmath>

namespace vibrel {

bool is_straight_open(const FeModel& model) {
  const auto& pts = model.nodes.points;
  if (model.nodes.closed || pts.empty()) return false;
  const Eigen::Vector3d p0(pts.front().data()), c = Eigen::Vector3d(pts.back().data()) - p0;
  const double length = c.norm();
  const Eigen::Vector3d e = c / length;  // NaN for a chord of length 0: not straight
  // The tolerance scales with the chord: a 2 m chord allows 2e-9 m off the line.
  const double tol = length * 1e-9;
  return std::all_of(pts.begin(), pts.end(), [&](const Point3& p) {
    const Eigen::Vector3d d = Eigen::Vector3d(p.data()) - p0;
    // A NaN distance compares false, so a zero chord fails every point.
    return (d - d.dot(e) * e).norm() < tol;
  });
}

std::vector<std::vector<FamilyProjector>> family_projectors(
    const std::vector<Eigen::Matrix3d>& node_frames, bool straight,
    const std::vector<Eigen::Matrix3d>& rotations) {
  const Eigen::Matrix3d zero = Eigen::Matrix3d::Zero();
  std::vector<std::vector<FamilyProjector>> out(node_frames.size());
  for (std::size_t i = 0; i < node_frames.size(); ++i) {
    auto& list = out[i];
    if (straight) {
      // Node i takes element i's axes; the last node of an open wire has no element of its own and
      // takes the last one's.
      const Eigen::Matrix3d& r = rotations[std::min(i, rotations.size() - 1)];
      const Eigen::Vector3d t = r.row(0), p = r.row(1), q = r.row(2);
      // Axis1 keeps displacement along Q and rotation about P, Axis2 the reverse; torsion keeps
      // only rotation about t, traction only displacement along t.
      list = {{q * q.transpose(), Family::Axis1, p * p.transpose()},
              {p * p.transpose(), Family::Axis2, q * q.transpose()},
              {zero, Family::Torsion, t * t.transpose()},
              {t * t.transpose(), Family::Traction, zero}};
    } else {
      const Eigen::Vector3d k = Eigen::Vector3d::UnitZ();
      const Eigen::Matrix3d kk = k * k.transpose(), rest = Eigen::Matrix3d::Identity() - kk;
      // In plane keeps displacement in xy and rotation about z; out of plane the complement of
      // each.
      list = {{rest, Family::InPlane, kk}, {kk, Family::OutOfPlane, rest}};
    }
    const Eigen::Matrix3d& n = node_frames[i];
    for (auto& f : list) {
      // n · W · nᵀ re-expresses a weight given in global axes in the node's frame, the frame the
      // mode rows use.
      f.w_t = n * f.w_t * n.transpose();
      f.w_r = n * f.w_r * n.transpose();
    }
  }
  return out;
}

Eigen::MatrixXd family_energies(const std::vector<std::vector<FamilyProjector>>& projectors,
                                const SparseRows& mass, const Block& modes) {
  // Every node holds the same number of entries, so the first node's count serves for all.
  const std::size_t entries = projectors.empty() ? 0 : projectors.front().size();
  Eigen::MatrixXd out(modes.cols(), static_cast<Eigen::Index>(entries));
  Block part(modes.rows(), modes.cols()), m_part(modes.rows(), modes.cols());
  for (std::size_t f = 0; f < entries; ++f) {
    for (std::size_t i = 0; i < projectors.size(); ++i) {
      const auto row = static_cast<Eigen::Index>(6 * i);
      // 3 × 3 by 3 × modes: coefficient by coefficient, not through the
      // general product's packing.
      part.middleRows<3>(row).noalias() = projectors[i][f].w_t.lazyProduct(modes.middleRows<3>(row));
      part.middleRows<3>(row + 3).noalias() =
          projectors[i][f].w_r.lazyProduct(modes.middleRows<3>(row + 3));
    }
    sparse_product(mass, part, m_part);
    // Column j's sum of part ⊙ (M·part) is sᵀ M s for mode j.
    const Eigen::VectorXd e = part.cwiseProduct(m_part).colwise().sum().transpose();
    for (Eigen::Index j = 0; j < e.size(); ++j)
      out(j, static_cast<Eigen::Index>(f)) = e(j) > 0.0 ? e(j) : 0.0;
  }
  return out;
}

}  // namespace vibrel
