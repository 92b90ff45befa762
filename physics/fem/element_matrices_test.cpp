/*
 * Checks element axes, element matrices and node frames on small wires built by two_nodes,
 * comparing against vectors worked out by hand. Axes are checked for elements along x and z and
 * for a turned section; stiffness for symmetry and a null space holding the rigid motions; mass
 * for the full element mass; node frames for a single element and for the ends of a circular arc.
 */
#include "physics/fem/element_frames.hpp"
#include "physics/fem/element_matrices.hpp"
#include "physics/fem/node_frames.hpp"

#include "physics/section/outline.hpp"
#include "physics/section/polygon_props.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace vibrel {
namespace {

Eigen::Vector3d vec(const Point3& p) { return {p[0], p[1], p[2]}; }

// An open wire of two points with a 0.5 × 0.8 rectangle section and the first listed material.
FeModel two_nodes(Point3 a, Point3 b, double section_angle = 0) {
  FeModel m;
  m.nodes.points = {a, b};
  m.section = polygon_props(rectangle_outline(0.5, 0.8));
  m.material = kMaterials[0].fields;
  m.section_angle = section_angle;
  return m;
}

void expect_vec(const Eigen::Vector3d& got, const Eigen::Vector3d& want) {
  // 1e-14 leaves room only for rounding on unit vectors.
  EXPECT_LT((got - want).norm(), 1e-14) << got.transpose() << " vs " << want.transpose();
}

TEST(ElementFrames, AxesOfSectionAndBending) {
  struct Case {
    Point3 to;
    double angle;
    Eigen::Vector3d t, n, b;
  };
  const double right = std::numbers::pi / 2;
  // At angle π/2, n = u = z and b = −v = y; along z, u = z − z is zero, falls back to y, and v = z
  // × y = −x gives n.
  const Case cases[] = {
      {{2, 0, 0}, 0, {1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
      {{2, 0, 0}, right, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
      {{0, 0, 3}, 0, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},  // along z: u falls back to y
  };
  for (const auto& c : cases) {
    const ElementFrames f = element_frames(two_nodes({0, 0, 0}, c.to, c.angle));
    expect_vec(vec(f.frames[0].t), c.t);
    expect_vec(vec(f.frames[0].n), c.n);
    expect_vec(vec(f.frames[0].b), c.b);
  }
  // theta1 = 0: Q (axis 1, resisted by i1) along n, P along b.
  const ElementFrames f = element_frames(two_nodes({0, 0, 0}, {2, 0, 0}));
  // With theta1 = 0, P = b = z and Q = n = −y.
  expect_vec(f.rotations[0].row(1).transpose(), {0, 0, 1});
  expect_vec(f.rotations[0].row(2).transpose(), {0, -1, 0});
  EXPECT_EQ(f.lengths[0], 2.0);
}

TEST(ElementFrames, ElementSectionsTurnBendingAxesOnly) {
  FeModel m = two_nodes({0, 0, 0}, {1, 0, 0});
  // theta1 = π/2 leaves n at −y but gives P = −n = y and Q = b = z.
  m.element_sections = {{0.4, 0.01, 0.02, std::numbers::pi / 2, 0.02, 0.03}};
  const ElementFrames f = element_frames(m);
  expect_vec(vec(f.frames[0].n), {0, -1, 0});
  expect_vec(f.rotations[0].row(2).transpose(), {0, 0, 1});  // Q now along b
}

TEST(ElementMatrices, SymmetricWithRigidNullSpaceAndFullMass) {
  const FeModel m = two_nodes({0, 0, 0}, {0.01, 0, 0});
  const double l = 0.01;
  const ElementMatrices em = element_matrices(m, 0, l);
  EXPECT_EQ(em.k, em.k.transpose());
  EXPECT_EQ(em.m, em.m.transpose());
  // ρ·A·L with A converted from mm² to m².
  const double mass = m.material.rho * m.section.area * 1e-6 * l;
  for (int d = 0; d < 3; ++d) {
    Eigen::Matrix<double, 12, 1> u = Eigen::Matrix<double, 12, 1>::Zero();
    // For the axial pair the mass entries sum to m/3 + m/3 + 2·m/6 = m; for bending to
    // 420·ρAL/420, the rotary terms 36 + 36 − 72 cancelling.
    u(d) = u(d + 6) = 1.0;  // rigid translation along t, P or Q
    EXPECT_LT((em.k * u).norm(), 1e-9 * em.k.norm()) << d;
    EXPECT_NEAR(u.dot(em.m * u), mass, 1e-12 * mass) << d;
  }
  // A rigid rotation about P: w along Q = −θ x, θ constant.
  Eigen::Matrix<double, 12, 1> r = Eigen::Matrix<double, 12, 1>::Zero();
  // Indices 4 and 10 are the rotations about P at both ends, index 8 the displacement along Q at
  // the second end, −θ·l with θ = 1.
  r(4) = r(10) = 1.0;
  r(8) = -l;
  EXPECT_LT((em.k * r).norm(), 1e-9 * em.k.norm());
}

TEST(NodeFrames, OneElementWireKeepsItsElementAxes) {
  const FeModel m = two_nodes({0, 0, 0}, {0.3, 0.4, 0.1});
  const ElementFrames f = element_frames(m);
  const auto frames = node_frames(m, f);
  // With one element, the transformation built from its rotation and both node frames is expected
  // to be the identity within 1e-15.
  EXPECT_LT((element_transformation(f.rotations[0], frames[0], frames[1]) - Matrix12::Identity()).norm(), 1e-15);
}

TEST(NodeFrames, EndsOfAnArcTakeItsTangent) {
  FeModel m = two_nodes({0, 0, 0}, {1, 0, 0});
  m.nodes.points.clear();
  // A radius of 0.015 m swept through 1 rad in 8 elements.
  const double r = 0.015, sweep = 1.0;
  for (int k = 0; k <= 8; ++k) {
    const double a = sweep * k / 8;
    m.nodes.points.push_back({r * std::cos(a), r * std::sin(a), 0});
  }
  const auto frames = node_frames(m, element_frames(m));
  // The end frames' first rows are the exact arc tangents at angles 0 and 1, and the interior
  // frames the identity.
  expect_vec(frames.front().row(0).transpose(), {0, 1, 0});
  expect_vec(frames.back().row(0).transpose(), {-std::sin(sweep), std::cos(sweep), 0});
  for (std::size_t i = 1; i + 1 < frames.size(); ++i) EXPECT_EQ(frames[i], Eigen::Matrix3d::Identity());
  // The start frame must stay orthonormal to rounding.
  EXPECT_LT((frames.front() * frames.front().transpose() - Eigen::Matrix3d::Identity()).norm(), 1e-15);
}

}  // namespace
}  // namespace vibrel
