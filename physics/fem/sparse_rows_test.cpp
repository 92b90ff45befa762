#include "physics/fem/sparse_rows.hpp"

#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <random>

namespace vibrel {
namespace {

// A banded symmetric positive definite matrix with a ring closure (row n − 1
// reaching back to row 0) and some stored zeros inside the band, as a
// skyline. With `node` > 1 the band is made of node blocks, as an element
// chain's is: the rows of one node share their first column, so that
// neighbouring rows share their columns where no zero breaks the pattern.
Skyline banded_skyline(std::size_t n, std::size_t node, Eigen::MatrixXd& dense) {
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  dense = Eigen::MatrixXd::Zero(static_cast<Eigen::Index>(n), static_cast<Eigen::Index>(n));
  Skyline s;
  s.offset.push_back(0);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t band = node == 1 ? (i < 3 ? 0 : i - 3) : (i / node < 1 ? 0 : (i / node - 1) * node);
    const std::size_t first = i == n - 1 ? 0 : band;
    s.first.push_back(first);
    for (std::size_t c = first; c <= i; ++c) {
      const std::size_t zero_every = node == 1 ? 5 : 13;
      double v = c == i ? 8.0 + u(gen) : ((i + c) % zero_every == 0 ? 0.0 : u(gen));
      if (i == n - 1 && c + 3 < i && c > 1) v = 0.0;  // the closure touches rows 0 and 1 only
      s.values.push_back(v);
      dense(static_cast<Eigen::Index>(i), static_cast<Eigen::Index>(c)) = v;
      dense(static_cast<Eigen::Index>(c), static_cast<Eigen::Index>(i)) = v;
    }
    s.offset.push_back(s.values.size());
  }
  return s;
}

class SparseRowsBands : public ::testing::TestWithParam<std::size_t> {};

// Node size 1 gives rows that never share their columns; 6 gives the pairs of
// rows that the kernels take together, next to single rows where zeros break
// the pattern.
INSTANTIATE_TEST_SUITE_P(NodeSizes, SparseRowsBands, ::testing::Values(1u, 6u));

TEST_P(SparseRowsBands, ProductAndTriangularSolvesMatchDenseAlgebra) {
  Eigen::MatrixXd a;
  const Skyline s = banded_skyline(23, GetParam(), a);
  const SparseRows rows = symmetric_rows(s);
  const Skyline l = *skyline_factor(s);
  const SparseRows lower = strict_lower_rows(l), upper = strict_upper_rows(l);
  std::vector<double> inverse(l.size());
  for (std::size_t i = 0; i < l.size(); ++i) inverse[i] = 1.0 / l.diagonal(i);
  const Eigen::MatrixXd lref = a.llt().matrixL();

  // Column counts that use every width of the kernels: 16, 4 and 1.
  for (Eigen::Index q : {1, 5, 16, 38}) {
    SCOPED_TRACE(q);
    const Block x = Block::Random(a.rows(), q);
    Block y(a.rows(), q);
    sparse_product(rows, x, y);
    EXPECT_LT((y - a * x).cwiseAbs().maxCoeff(), 1e-13);

    Block w = x;
    triangular_solve(lower, inverse, true, w, w);  // in place
    EXPECT_LT((lref * w - x).cwiseAbs().maxCoeff(), 1e-13);
    Block z(a.rows(), q);
    triangular_solve(upper, inverse, false, w, z);
    EXPECT_LT((lref.transpose() * z - w).cwiseAbs().maxCoeff(), 1e-13);
  }
}

TEST(SparseRows, ExactZerosAreLeftOutAndNaNKept) {
  Skyline s{{0, 0}, {0, 1, 3}, {2.0, 0.0, 3.0}};
  EXPECT_EQ(symmetric_rows(s).value.size(), 2u);  // only the diagonal
  s.values[1] = std::numeric_limits<double>::quiet_NaN();
  const SparseRows rows = symmetric_rows(s);
  ASSERT_EQ(rows.value.size(), 4u);
  Block x = Block::Ones(2, 1), y(2, 1);
  sparse_product(rows, x, y);
  EXPECT_TRUE(std::isnan(y(0, 0)) && std::isnan(y(1, 0)));
}

}  // namespace
}  // namespace vibrel
