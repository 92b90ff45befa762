#include "physics/fem/solve_modes.hpp"

#include "physics/fem/assembly.hpp"
#include "physics/fem/node_frames.hpp"

#include "physics/section/outline.hpp"
#include "physics/section/polygon_props.hpp"

#include <gtest/gtest.h>

#include <Eigen/Eigenvalues>

#include <cmath>
#include <numbers>
#include <vector>

namespace vibrel {
namespace {

using std::numbers::pi;
const Fields kSteel = kMaterials[0].fields;

std::vector<Point3> straight_nodes(double length, std::size_t elements) {
  std::vector<Point3> pts;
  for (std::size_t k = 0; k <= elements; ++k)
    pts.push_back({length * static_cast<double>(k) / static_cast<double>(elements), 0, 0});
  return pts;
}

// Nodes on an arc of radius r about the origin in the xy plane; a full circle
// gives a ring (the last node is not repeated).
FeNodes arc_nodes(double r, double sweep, std::size_t elements, bool ring) {
  FeNodes nodes;
  nodes.closed = ring;
  const std::size_t count = ring ? elements : elements + 1;
  for (std::size_t k = 0; k < count; ++k) {
    const double a = sweep * static_cast<double>(k) / static_cast<double>(elements);
    nodes.points.push_back({r * std::cos(a), r * std::sin(a), 0});
  }
  return nodes;
}

FeModel rectangle_wire(Fixation fixation, std::size_t elements) {
  FeModel m;
  m.nodes.points = straight_nodes(0.09, elements);
  m.section = polygon_props(rectangle_outline(0.5, 0.8));
  m.material = kSteel;
  m.fixation = fixation;
  return m;
}

std::vector<double> family_freqs(const FeSolution& s, Family f) {
  std::vector<double> out;
  for (const auto& m : s.modes)
    if (m.family == f) out.push_back(m.freq);
  return out;
}

TEST(SolveModes, PinnedStraightWireIsTheRayleighBeam) {
  const auto s = solve_modes(rectangle_wire(Fixation::PinnedPinned, 96), 20);
  ASSERT_TRUE(s.ok());
  const auto a1 = family_freqs(*s, Family::Axis1), a2 = family_freqs(*s, Family::Axis2);
  const double want1[] = {141.28267, 565.10917, 1271.41495}, want2[] = {226.04780, 904.10307, 2033.90159};
  for (int n = 0; n < 3; ++n) {
    EXPECT_NEAR(a1[n], want1[n], 1e-6 * want1[n]);
    EXPECT_NEAR(a2[n], want2[n], 1e-6 * want2[n]);
  }
}

TEST(SolveModes, CantileverBendingTorsionAndTraction) {
  const auto s = solve_modes(rectangle_wire(Fixation::ClampedFree, 96), 32);
  ASSERT_TRUE(s.ok());
  ASSERT_EQ(s->modes.size(), 32u);
  const auto a1 = family_freqs(*s, Family::Axis1);
  const double euler_bernoulli[] = {50.3321, 315.4262, 883.2024};
  for (int n = 0; n < 3; ++n) EXPECT_NEAR(a1[n], euler_bernoulli[n], 2e-4 * euler_bernoulli[n]);
  // (1/4L)·sqrt(GJ/(ρ Ip)) and (1/4L)·sqrt(E/ρ).
  EXPECT_NEAR(family_freqs(*s, Family::Torsion).at(0), 7415.018, 5e-5 * 7415.018);
  EXPECT_NEAR(family_freqs(*s, Family::Traction).at(0), 14020.957, 5e-5 * 14020.957);
  for (int j = 0; j < 13; ++j) {
    const Family f = s->modes[static_cast<std::size_t>(j)].family;
    EXPECT_TRUE(f == Family::Axis1 || f == Family::Axis2) << j;
  }
  // Ranks count within each family in frequency order.
  std::uint64_t seen[6] = {};
  for (const auto& m : s->modes) EXPECT_EQ(m.rank, ++seen[static_cast<int>(m.family)]);
}

TEST(SolveModes, FreeFreeWireDropsItsRigidModes) {
  const auto s = solve_modes(rectangle_wire(Fixation::FreeFree, 96), 8);
  ASSERT_TRUE(s.ok());
  ASSERT_EQ(s->modes.size(), 8u);
  EXPECT_GT(s->modes.front().freq, 300.0);
  EXPECT_NEAR(family_freqs(*s, Family::Axis1).at(0), 320.276, 2e-4 * 320.276);
}

FeModel round_wire(FeNodes nodes, Fixation fixation) {
  FeModel m;
  m.nodes = std::move(nodes);
  m.section = polygon_props(round_outline(0.6));
  m.material = kSteel;
  m.fixation = fixation;
  return m;
}

TEST(SolveModes, RingMatchesTheThinRingModes) {
  const auto s = solve_modes(round_wire(arc_nodes(0.015, 2 * pi, 96, true), Fixation::ClampedFree), 12);
  ASSERT_TRUE(s.ok());
  const auto in = family_freqs(*s, Family::InPlane), out = family_freqs(*s, Family::OutOfPlane);
  ASSERT_GE(in.size(), 6u);
  ASSERT_GE(out.size(), 6u);
  // n = 2, 3, 4, each a degenerate pair.
  const double want_in[] = {1435.908, 4061.360, 7787.302}, want_out[] = {1392.422, 3998.444, 7715.657};
  const double tol[] = {5e-4, 1e-3, 1e-3};
  for (int n = 0; n < 3; ++n) {
    for (int k = 0; k < 2; ++k) {
      EXPECT_NEAR(in[2 * n + k], want_in[n], tol[n] * want_in[n]) << n;
      EXPECT_NEAR(out[2 * n + k], want_out[n], tol[n] * want_out[n]) << n;
    }
    EXPECT_NEAR(in[2 * n], in[2 * n + 1], 1e-6 * in[2 * n]);
    EXPECT_NEAR(out[2 * n], out[2 * n + 1], 1e-6 * out[2 * n]);
  }
}

TEST(SolveModes, PinnedArcHoldsTheTwistAboutTheTrueTangent) {
  // 90° arc, pinned at both ends: f = (1/2π)·sqrt(EI/ρAR⁴)·sqrt(k²(k²−1)²/(k² + EI/GJ)), k = π/α.
  const auto s = solve_modes(round_wire(arc_nodes(0.015, pi / 2, 96, false), Fixation::PinnedPinned), 8);
  ASSERT_TRUE(s.ok());
  EXPECT_NEAR(family_freqs(*s, Family::OutOfPlane).at(0), 1392.42, 2e-3 * 1392.42);
}

FeNodes helix_nodes(double r, double pitch, double turns, std::size_t elements) {
  FeNodes nodes;
  for (std::size_t k = 0; k <= elements; ++k) {
    const double a = 2 * pi * turns * static_cast<double>(k) / static_cast<double>(elements);
    nodes.points.push_back({r * std::cos(a), r * std::sin(a), pitch * a / (2 * pi)});
  }
  return nodes;
}

// ω² of the same restrained K and M, solved densely by Eigen.
Eigen::VectorXd dense_eigenvalues(const FeModel& model) {
  const ElementFrames frames = element_frames(model);
  const Assembly a = assemble(model, frames, node_frames(model, frames));
  const auto free = free_dofs(held_dofs(model));
  const auto n = static_cast<Eigen::Index>(free.size());
  Eigen::MatrixXd k(n, n), m(n, n);
  for (Eigen::Index i = 0; i < n; ++i)
    for (Eigen::Index j = 0; j < n; ++j) {
      k(i, j) = a.k.at(free[static_cast<std::size_t>(i)], free[static_cast<std::size_t>(j)]);
      m(i, j) = a.m.at(free[static_cast<std::size_t>(i)], free[static_cast<std::size_t>(j)]);
    }
  return Eigen::GeneralizedSelfAdjointEigenSolver<Eigen::MatrixXd>(k, m, Eigen::EigenvaluesOnly)
      .eigenvalues();
}

void expect_matches_dense(const FeModel& model) {
  const auto s = solve_modes(model, 32);
  ASSERT_TRUE(s.ok());
  const Eigen::VectorXd want = dense_eigenvalues(model);
  const auto rigid = static_cast<Eigen::Index>(rigid_count(model));
  ASSERT_EQ(s->modes.size(), 32u);
  // Neither solver resolves an eigenvalue better than a few units in the last
  // digit of the largest one: this matters only for the near-mechanism of a
  // pinned helix turning about the line through its ends (ω² ≈ 0.14 s⁻²).
  const double resolution = 1e-14 * want.maxCoeff();
  for (std::size_t j = 0; j < s->modes.size(); ++j) {
    const double w = 2 * pi * s->modes[j].freq;
    const double ref = want(rigid + static_cast<Eigen::Index>(j));
    EXPECT_NEAR(w * w, ref, 1e-7 * ref + resolution) << j;
  }
}

// The iteration against a dense generalized eigen-solve of the same
// restrained K and M, for every form and fixation at 96 elements.
enum class Form3 { Straight, Arc, Helix };

class SolveModesDense : public ::testing::TestWithParam<std::tuple<Form3, Fixation>> {};

TEST_P(SolveModesDense, MatchesDenseSolver) {
  const auto [form, fixation] = GetParam();
  FeModel m;
  switch (form) {
    case Form3::Straight: m = rectangle_wire(fixation, 96); break;
    case Form3::Arc:
      m = round_wire(arc_nodes(0.015, 300 * pi / 180, 96, false), fixation);
      m.section = polygon_props(rectangle_outline(0.5, 0.8));
      m.section_angle = 0.3;
      break;
    case Form3::Helix: m = round_wire(helix_nodes(0.015, 0.001, 2, 96), fixation); break;
  }
  expect_matches_dense(m);
}

const Fixation kFixations[] = {Fixation::ClampedFree, Fixation::ClampedClamped,
                               Fixation::ClampedPinned, Fixation::PinnedPinned, Fixation::FreeFree};

INSTANTIATE_TEST_SUITE_P(EveryFormAndFixation, SolveModesDense,
                         ::testing::Combine(::testing::Values(Form3::Straight, Form3::Arc, Form3::Helix),
                                          ::testing::ValuesIn(kFixations)));

// Blocks that are a large share of the free space (few elements) converge too.
class SolveModesCoarse : public ::testing::TestWithParam<Fixation> {};

TEST_P(SolveModesCoarse, EveryMeshSizeConverges) {
  for (std::size_t ne = 4; ne <= 40; ne += ne < 28 ? 1 : 4) {
    const FeModel m = rectangle_wire(GetParam(), ne);
    const auto s = solve_modes(m, 32);
    ASSERT_TRUE(s.ok()) << ne;
    const std::size_t nfree = free_dofs(held_dofs(m)).size();
    EXPECT_EQ(s->modes.size(), std::min<std::size_t>(32, nfree - rigid_count(m)));
  }
}

INSTANTIATE_TEST_SUITE_P(EveryFixation, SolveModesCoarse, ::testing::ValuesIn(kFixations));

TEST(SolveModes, HelicalSpringSurge) {
  // Round 0.6 mm, radius 5 mm, pitch 2 mm, 10 turns, clamped at both ends: the
  // first axial (surge) mode of the spring, f = (d / (2π n D²))·sqrt(G / (2ρ)).
  const auto s = solve_modes(round_wire(helix_nodes(0.005, 0.002, 10, 480), Fixation::ClampedClamped), 12);
  ASSERT_TRUE(s.ok());
  // The surge mode moves the coils along the axis: the out-of-plane family's
  // mode whose displacement is mostly along z at mid-length.
  bool found = false;
  for (const auto& m : s->modes) {
    const auto& mid = m.shape[240];
    if (std::abs(mid[2]) > 3 * std::hypot(mid[0], mid[1])) {
      EXPECT_NEAR(m.freq, 209.99, 0.02 * 209.99);
      found = true;
      break;
    }
  }
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace vibrel
