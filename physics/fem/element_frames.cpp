/*
 * For each element computes its chord length, unit tangent t, section axes n and b turned about t
 * by the model's section angle, and a rotation whose rows t, P, Q are those section axes further
 * turned by the element's principal angle theta1. Element e joins point e to point (e + 1) mod
 * count, which gives a ring its closing element.
 */
#include "physics/fem/element_frames.hpp"

#include <Eigen/Geometry>

#include <cmath>

namespace vibrel {
namespace {

Point3 to_point(const Eigen::Vector3d& v) { return {v.x(), v.y(), v.z()}; }

}  // namespace

ElementFrames element_frames(const FeModel& model) {
  const auto& pts = model.nodes.points;
  const std::size_t ne = model.nodes.element_count();
  const double ca = std::cos(model.section_angle), sa = std::sin(model.section_angle);
  ElementFrames out;
  out.frames.reserve(ne);
  out.rotations.reserve(ne);
  out.lengths.reserve(ne);
  for (std::size_t e = 0; e < ne; ++e) {
    const auto& pi = pts[e];
    const auto& pk = pts[(e + 1) % pts.size()];
    const Eigen::Vector3d d(pk[0] - pi[0], pk[1] - pi[1], pk[2] - pi[2]);
    const double length = d.norm();
    const Eigen::Vector3d t = d / length;
    // u: the global z axis made normal to t; an element along ±z takes y.
    Eigen::Vector3d u = Eigen::Vector3d::UnitZ() - t.z() * t;
    if (u.norm() > 1e-9)
      u.normalize();
    else
      u = Eigen::Vector3d::UnitY();
    // v = t × u completes a right-handed triple; for t = x, u = z, so v = −y and at section angle
    // 0 n = −y, b = z.
    const Eigen::Vector3d v = t.cross(u);
    const Eigen::Vector3d n = ca * v + sa * u;
    const Eigen::Vector3d b = ca * u - sa * v;
    // The per-element section, when present, supplies theta1 so a milled element's bending axes
    // follow its own principal directions.
    const double phi =
        model.element_sections.empty() ? model.section.theta1 : model.element_sections[e].theta1;
    const Eigen::Vector3d p = std::cos(phi) * b - std::sin(phi) * n;
    const Eigen::Vector3d q = std::cos(phi) * n + std::sin(phi) * b;
    Eigen::Matrix3d r;
    r.row(0) = t;
    r.row(1) = p;
    r.row(2) = q;
    out.frames.push_back({to_point(t), to_point(n), to_point(b)});
    out.rotations.push_back(r);
    out.lengths.push_back(length);
  }
  return out;
}

}  // namespace vibrel
