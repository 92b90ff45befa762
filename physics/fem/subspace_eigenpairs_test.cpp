#include "physics/fem/subspace_eigenpairs.hpp"

#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <cmath>
#include <random>

namespace vibrel {
namespace {

// The pencil held densely and factorised by Eigen: checks the iteration on
// its own, apart from the skyline storage. With a `drift`, the shifted matrix
// grows by that fraction at every solve, as a stiffness that changed under
// the iteration would: the Ritz values follow it and never settle.
class DensePencil final : public ShiftedPencil {
 public:
  DensePencil(Eigen::MatrixXd k, Eigen::MatrixXd m, double sigma, double drift = 0.0)
      : k_(std::move(k)), m_(std::move(m)), sigma_(sigma), drift_(drift), llt_(k_ + sigma * m_) {}
  std::size_t size() const override { return static_cast<std::size_t>(k_.rows()); }
  double shift() const override { return sigma_; }
  double largest_diagonal_ratio() const override {
    return (k_.diagonal().array() / m_.diagonal().array()).maxCoeff();
  }
  void apply_stiffness(const ConstBlockRef& x, BlockRef y) const override {
    y.noalias() = k_ * x;
  }
  void apply_mass(const ConstBlockRef& x, BlockRef y) const override { y.noalias() = m_ * x; }
  // The factor of (1 + drift·t)·S at the t-th solve.
  void solve_shifted(BlockRef x, BlockRef z) const override {
    llt_.matrixL().solveInPlace(x);
    z = llt_.matrixU().solve(x);
    if (drift_ != 0.0) z /= 1.0 + drift_ * static_cast<double>(++solves_);
  }

 private:
  Eigen::MatrixXd k_, m_;
  double sigma_;
  double drift_;
  Eigen::LLT<Eigen::MatrixXd> llt_;
  mutable int solves_ = 0;
};

struct Pencil {
  Eigen::MatrixXd k, m;
};

// K with eigenvalues spread over many decades, as a beam's are (the lowest
// `zero_modes` of them 0), and a positive definite M. A diagonal pencil keeps
// the reference exact however wide the spread.
Pencil spread_pencil(Eigen::Index n, double decades, std::size_t zero_modes, bool diagonal,
                     unsigned seed) {
  std::mt19937 gen(seed);
  std::normal_distribution<double> g;
  Eigen::MatrixXd r(n, n), s(n, n);
  for (Eigen::Index i = 0; i < n; ++i)
    for (Eigen::Index j = 0; j < n; ++j) r(i, j) = g(gen), s(i, j) = g(gen);
  Eigen::VectorXd d(n);
  for (Eigen::Index i = 0; i < n; ++i)
    d(i) = static_cast<std::size_t>(i) < zero_modes
               ? 0.0
               : std::pow(10.0, decades * static_cast<double>(i) / static_cast<double>(n));
  if (diagonal) {
    const Eigen::VectorXd m = Eigen::VectorXd::LinSpaced(n, 1.0, 2.0);
    return {d.asDiagonal(), m.asDiagonal()};
  }
  const Eigen::MatrixXd q = Eigen::HouseholderQR<Eigen::MatrixXd>(r).householderQ();
  Eigen::MatrixXd k = q * d.asDiagonal() * q.transpose();
  k = (k + k.transpose()) * 0.5;
  return {k, s * s.transpose() / static_cast<double>(n) + Eigen::MatrixXd::Identity(n, n)};
}

void expect_matches_dense(const Pencil& pm, std::size_t nmodes, std::size_t rigid) {
  const DensePencil pencil(pm.k, pm.m, 0.5);
  const auto pairs = subspace_eigenpairs(pencil, nmodes, rigid);
  ASSERT_TRUE(pairs.ok());
  const std::size_t p = std::min(nmodes + rigid, pencil.size());
  ASSERT_EQ(pairs->values.size(), p);
  Eigen::GeneralizedSelfAdjointEigenSolver<Eigen::MatrixXd> ref(pm.k, pm.m);
  // Rounding in the reduced problem moves every Ritz value by a few units of
  // the largest eigenvalue's last digit: what a block spanning twelve decades
  // can resolve, and the scale of the iteration's own convergence floor.
  const double resolution = 1e-14 * ref.eigenvalues().maxCoeff();
  for (std::size_t j = rigid; j < p; ++j) {
    const double want = ref.eigenvalues()(static_cast<Eigen::Index>(j));
    EXPECT_NEAR(pairs->values[j], want, 1e-8 * std::abs(want) + resolution) << j;
  }
  // Mass-orthonormal vectors that satisfy the defining equation (eigenvectors
  // converge as the square root of the eigenvalues).
  const Eigen::MatrixXd x = pairs->vectors;
  const Eigen::MatrixXd gram = x.transpose() * pm.m * x;
  EXPECT_LT((gram - Eigen::MatrixXd::Identity(gram.rows(), gram.cols())).cwiseAbs().maxCoeff(), 1e-9);
  for (std::size_t j = rigid; j < p; ++j) {
    const auto jj = static_cast<Eigen::Index>(j);
    const Eigen::VectorXd res = pm.k * x.col(jj) - pairs->values[j] * pm.m * x.col(jj);
    EXPECT_LT(res.norm(), 1e-4 * pairs->values[j] * (pm.m * x.col(jj)).norm()) << j;
  }
}

TEST(SubspaceEigenpairs, StartVectorsFromTheSeed) {
  std::uint64_t state = kSubspaceSeed;
  Block v(2, 2);
  random_start_vectors(v, state);
  EXPECT_EQ(v(0, 0), -0.0022559138209001794);
  EXPECT_EQ(v(1, 0), 0.3923507647386716);
  EXPECT_EQ(v(0, 1), -0.29261337189316583);
}

TEST(SubspaceEigenpairs, MatchDenseGeneralizedSolver) {
  struct Case {
    Eigen::Index n;
    double decades;
    std::size_t nmodes, rigid;
    bool diagonal;
  };
  // A small block, a block that is most of the space, the whole space with
  // eigenvalues twelve decades apart, and rigid modes that are skipped.
  const Case cases[] = {
      {120, 5, 10, 0, false}, {60, 5, 24, 0, false}, {40, 12, 40, 0, true}, {80, 4, 8, 6, false}};
  unsigned seed = 3;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    expect_matches_dense(spread_pencil(c.n, c.decades, c.rigid, c.diagonal, seed++), c.nmodes,
                         c.rigid);
  }
}

TEST(SubspaceEigenpairs, ReproducibleBitForBit) {
  const Pencil pm = spread_pencil(50, 5, 0, false, 11);
  const DensePencil pencil(pm.k, pm.m, 0.5);
  const auto a = subspace_eigenpairs(pencil, 6, 0), b = subspace_eigenpairs(pencil, 6, 0);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->values, b->values);
  EXPECT_EQ(a->vectors, b->vectors);
}


TEST(SubspaceEigenpairs, SaysWhyThereAreNoPairs) {
  const Eigen::Index n = 30;
  const Pencil good = spread_pencil(n, 4, 0, false, 5);
  // K + σM = (1 − σ)·I stays definite, so the shifted solves work, but every
  // block's reduced mass is negative.
  const DensePencil negative_mass(Eigen::MatrixXd::Identity(n, n), -Eigen::MatrixXd::Identity(n, n), 0.5);
  const DensePencil drifting(good.k, good.m, 0.5, 0.01);
  struct Case {
    const char* name;
    const ShiftedPencil& pencil;
    FeFailure reason;
  };
  const Case cases[] = {
      {"negative mass", negative_mass, FeFailure::NotPositiveDefinite},
      {"drifting stiffness", drifting, FeFailure::NoConvergence},
  };
  for (const auto& c : cases) {
    const auto pairs = subspace_eigenpairs(c.pencil, 4, 0);
    ASSERT_FALSE(pairs.ok()) << c.name;
    EXPECT_EQ(pairs.reason(), c.reason) << c.name;
  }
}

TEST(SubspaceEigenpairs, EmptyProblemHasNoPairs) {
  const DensePencil pencil(Eigen::MatrixXd(0, 0), Eigen::MatrixXd(0, 0), 1.0);
  const auto pairs = subspace_eigenpairs(pencil, 4, 0);
  ASSERT_TRUE(pairs.ok());
  EXPECT_TRUE(pairs->values.empty());
}

}  // namespace
}  // namespace vibrel
