#include "physics/fem/node_frames.hpp"

#include <Eigen/Geometry>

#include <cmath>

namespace vibrel {
namespace {

Eigen::Vector3d vec(const Point3& p) { return {p[0], p[1], p[2]}; }

// Unit tangent at `end` of the circle through end, next and after (its two
// neighbours along the wire), pointing towards `next`. Inverting about `end`
// maps that circle onto the line through the images of the other two points,
// which is parallel to the tangent. Falls back to the chord when the points
// do not define a direction.
Eigen::Vector3d end_tangent(const Eigen::Vector3d& end, const Eigen::Vector3d& next,
                            const Eigen::Vector3d& after) {
  const Eigen::Vector3d a = next - end, c = after - end;
  const Eigen::Vector3d chord = a.normalized();
  Eigen::Vector3d u = c / c.squaredNorm() - a / a.squaredNorm();
  const double norm = u.norm();
  if (!(norm * a.norm() > 1e-9) || !std::isfinite(norm)) return chord;
  u /= norm;
  return u.dot(chord) < 0.0 ? Eigen::Vector3d(-u) : u;
}

// The element rotation turned by the smallest rotation that takes its first
// row (the chord) onto `tangent`.
Eigen::Matrix3d along_tangent(const Eigen::Matrix3d& rotation, const Eigen::Vector3d& tangent) {
  const Eigen::Quaterniond turn =
      Eigen::Quaterniond::FromTwoVectors(Eigen::Vector3d(rotation.row(0)), tangent);
  return rotation * turn.toRotationMatrix().transpose();
}

}  // namespace

std::vector<Eigen::Matrix3d> node_frames(const FeModel& model, const ElementFrames& frames) {
  const auto& pts = model.nodes.points;
  std::vector<Eigen::Matrix3d> out(pts.size(), Eigen::Matrix3d::Identity());
  const std::size_t ne = frames.rotations.size();
  if (model.nodes.closed || ne == 0) return out;
  const std::size_t n = pts.size();
  if (n < 3) {
    out.front() = frames.rotations.front();
    out.back() = frames.rotations.back();
    return out;
  }
  out.front() = along_tangent(frames.rotations.front(), end_tangent(vec(pts[0]), vec(pts[1]), vec(pts[2])));
  // At the tip the tangent still points from heel to tip.
  out.back() = along_tangent(frames.rotations.back(),
                             -end_tangent(vec(pts[n - 1]), vec(pts[n - 2]), vec(pts[n - 3])));
  return out;
}

Matrix12 element_transformation(const Eigen::Matrix3d& rotation, const Eigen::Matrix3d& frame_i,
                                const Eigen::Matrix3d& frame_k) {
  Matrix12 t = Matrix12::Zero();
  const Eigen::Matrix3d ti = rotation * frame_i.transpose(), tk = rotation * frame_k.transpose();
  t.block<3, 3>(0, 0) = ti;
  t.block<3, 3>(3, 3) = ti;
  t.block<3, 3>(6, 6) = tk;
  t.block<3, 3>(9, 9) = tk;
  return t;
}

}  // namespace vibrel
