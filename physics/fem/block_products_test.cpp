/*
 * Runs every build that this processor supports through the three plain products, the
 * orthonormalisation and the reduced eigenproblem, comparing with explicit sums or with Eigen's
 * own solvers.
 */
#include "physics/fem/block_products.hpp"

#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <vector>

namespace vibrel {
namespace {

using RowBlock = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;

// Sizes that are not multiples of the kernels' register blocks or row slices.
struct BlockShape {
  Eigen::Index n, q;
};
// 65 rows spill one row past a 64-row slice, 200 rows end in a partial slice, and q = 64 spans
// four 16-column panels.
constexpr BlockShape kShapes[] = {{1, 1}, {7, 3}, {65, 13}, {200, 64}};

TEST(BlockProducts, EveryBuildMatchesPlainSums) {
  for (const BlockProducts* build : runnable_block_products()) {
    for (const BlockShape& s : kShapes) {
      SCOPED_TRACE(::testing::Message() << "n " << s.n << " q " << s.q);
      const RowBlock a = RowBlock::Random(s.n, s.q), b = RowBlock::Random(s.n, s.q);
      // Two more rows than the kernel reads, so a wrong leading dimension shows up as wrong sums.
      const Eigen::MatrixXd c = Eigen::MatrixXd::Random(s.q + 2, s.q + 1);  // read through ldb
      // Prefilled with 7 so that the checks can confirm the upper triangle is left untouched.
      Eigen::MatrixXd gram = Eigen::MatrixXd::Constant(s.q, s.q, 7.0), cross = gram;
      RowBlock right(s.n, s.q + 1);
      build->gram_lower(a.data(), s.n, s.q, gram.data());
      build->cross_lower(a.data(), b.data(), s.n, s.q, cross.data());
      build->right(a.data(), s.n, s.q, c.data(), c.rows(), s.q + 1, right.data());
      for (Eigen::Index i = 0; i < s.q; ++i) {
        for (Eigen::Index j = 0; j < s.q; ++j) {
          double aa = 0.0, ab = 0.0;
          for (Eigen::Index r = 0; r < s.n; ++r) aa += a(r, i) * a(r, j), ab += a(r, i) * b(r, j);
          EXPECT_NEAR(gram(i, j), i >= j ? aa : 7.0, 1e-12);
          EXPECT_NEAR(cross(i, j), i >= j ? ab : 7.0, 1e-12);
        }
      }
      for (Eigen::Index r = 0; r < s.n; ++r) {
        for (Eigen::Index j = 0; j <= s.q; ++j) {
          double sum = 0.0;
          for (Eigen::Index k = 0; k < s.q; ++k) sum += a(r, k) * c(k, j);
          EXPECT_NEAR(right(r, j), sum, 1e-12);
        }
      }
    }
  }
}

// The basis a·D·L⁻ᵀ is orthonormal when L Lᵀ is the factor of D aᵀa D (here
// with M = I).
TEST(BlockProducts, OrthonormaliseByTheFactor) {
  for (const BlockProducts* build : runnable_block_products()) {
    for (const BlockShape& s : kShapes) {
      SCOPED_TRACE(::testing::Message() << "n " << s.n << " q " << s.q);
      // With fewer rows than columns aᵀa is singular and has no Cholesky factor.
      if (s.n < s.q) continue;
      RowBlock a = RowBlock::Random(s.n, s.q);
      // Column norms spread by up to 10⁴, so the scaling by D matters.
      for (Eigen::Index j = 0; j < s.q; ++j) a.col(j) *= std::pow(10.0, static_cast<double>(j % 5));
      // The inverse column norms give D·aᵀa·D a unit diagonal, the equilibrated matrix that is
      // factored.
      const Eigen::VectorXd scale = a.colwise().norm().cwiseInverse().transpose();
      const Eigen::MatrixXd equilibrated = scale.asDiagonal() * (a.transpose() * a) * scale.asDiagonal();
      const Eigen::MatrixXd factor = Eigen::LLT<Eigen::MatrixXd>(equilibrated).matrixL();
      build->orthonormalise(a.data(), s.n, s.q, scale.data(), factor.data());
      EXPECT_LT((a.transpose() * a - Eigen::MatrixXd::Identity(s.q, s.q)).norm(), 1e-12);
    }
  }
}

// A reduced pencil of widely spread stiffness over an ill-scaled mass, as the
// iteration meets it: the pairs solve it, mass-normalised.
TEST(BlockProducts, ReducedPairsSolveThePencil) {
  const Eigen::Index q = 24;
  const Eigen::MatrixXd r = Eigen::MatrixXd::Random(q, q);
  Eigen::VectorXd spread(q);
  // Stiffness weights from 1 to 10^5.75, a wide spread of eigenvalues.
  for (Eigen::Index i = 0; i < q; ++i) spread(i) = std::pow(10.0, 0.25 * static_cast<double>(i));
  const Eigen::MatrixXd k = r * spread.asDiagonal() * r.transpose();
  Eigen::MatrixXd m = r.transpose() * r + Eigen::MatrixXd::Identity(q, q);
  // Rows and columns of the mass are scaled unevenly; scale = 1/√diag then restores a unit
  // diagonal before factoring.
  m = spread.cwiseSqrt().asDiagonal() * m * spread.cwiseSqrt().asDiagonal();
  const Eigen::VectorXd scale = m.diagonal().cwiseSqrt().cwiseInverse();
  const Eigen::MatrixXd factor =
      Eigen::LLT<Eigen::MatrixXd>(scale.asDiagonal() * m * scale.asDiagonal()).matrixL();
  const Eigen::VectorXd reference =
      Eigen::GeneralizedSelfAdjointEigenSolver<Eigen::MatrixXd>(k, m).eigenvalues();
  for (const BlockProducts* build : runnable_block_products()) {
    Eigen::VectorXd values(q);
    Eigen::MatrixXd y(q, q);
    ASSERT_TRUE(build->reduced_pairs(k.data(), scale.data(), factor.data(), q, values.data(), y.data()));
    // The vectors must be mass-orthonormal and satisfy K·y = M·y·λ.
    EXPECT_LT((y.transpose() * m * y - Eigen::MatrixXd::Identity(q, q)).norm(), 1e-9);
    EXPECT_LT((k * y - m * y * values.asDiagonal()).norm(), 1e-9 * k.norm());
    // Eigenvalues are compared in ascending order, with a tolerance relative to the largest.
    for (Eigen::Index i = 0; i < q; ++i) EXPECT_NEAR(values(i), reference(i), 1e-10 * reference(q - 1));
  }
}

}  // namespace
}  // namespace vibrel
