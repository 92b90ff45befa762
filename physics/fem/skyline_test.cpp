/*
 * Checks the skyline kernels against dense Eigen algebra, and checks that the chain assembly
 * yields exactly the skylines that the same profile rule gives on the densely assembled matrices.
 * dense_profile is the reference: it builds a skyline of A + c·B over a chosen list of rows.
 * Random matrices with fixed seeds keep every run identical.
 */
#include "physics/fem/chain_matrix.hpp"
#include "physics/fem/skyline.hpp"

#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace vibrel {
namespace {

// The profile rule applied to dense matrices: the reference the block
// assembly must reproduce exactly.
Skyline dense_profile(const Eigen::MatrixXd& a, const Eigen::MatrixXd& b, double c,
                      const std::vector<std::size_t>& list) {
  // Row i's values then span values[offset[i] .. offset[i + 1]).
  Skyline s;
  s.offset.push_back(0);
  for (std::size_t i = 0; i < list.size(); ++i) {
    // Starts as diagonal only; the first column, counted from 0, where either matrix is non-zero
    // sets the profile, and zeros after it are still stored. Row 29 of banded_spd, with its 0.5 at
    // column 0, gets first = 0.
    std::size_t first = i;
    for (std::size_t o = 0; o < i; ++o) {
      const auto fi = static_cast<Eigen::Index>(list[i]), fo = static_cast<Eigen::Index>(list[o]);
      if (a(fi, fo) != 0.0 || b(fi, fo) != 0.0) {
        first = o;
        break;
      }
    }
    s.first.push_back(first);
    for (std::size_t o = first; o <= i; ++o) {
      const auto fi = static_cast<Eigen::Index>(list[i]), fo = static_cast<Eigen::Index>(list[o]);
      // Stores A + c·B, for example K + 2.5·M.
      s.values.push_back(a(fi, fo) + c * b(fi, fo));
    }
    s.offset.push_back(s.values.size());
  }
  return s;
}

std::vector<std::size_t> all_indices(std::size_t n) {
  std::vector<std::size_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = i;
  return v;
}

// Fills both triangles so that a whole dense matrix can be compared exactly.
Eigen::MatrixXd expand(const Skyline& s) {
  const auto n = static_cast<Eigen::Index>(s.size());
  Eigen::MatrixXd d = Eigen::MatrixXd::Zero(n, n);
  for (std::size_t i = 0; i < s.size(); ++i)
    for (std::size_t c = s.first[i]; c <= i; ++c) {
      const auto ii = static_cast<Eigen::Index>(i), cc = static_cast<Eigen::Index>(c);
      d(ii, cc) = d(cc, ii) = s.row(i)[c - s.first[i]];
    }
  return d;
}

// A symmetric positive definite matrix with a band and a few long rows.
Eigen::MatrixXd banded_spd(Eigen::Index n, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  Eigen::MatrixXd a = Eigen::MatrixXd::Zero(n, n);
  for (Eigen::Index i = 0; i < n; ++i) {
    // Each row has at most eight off-diagonal entries of size ≤ 1, plus 0.5 from the closure,
    // against a diagonal of at least 9, so the matrix is diagonally dominant and hence positive
    // definite.
    for (Eigen::Index j = std::max<Eigen::Index>(0, i - 4); j < i; ++j) a(i, j) = a(j, i) = u(gen);
    a(i, i) = 10.0 + u(gen);
  }
  a(n - 1, 0) = a(0, n - 1) = 0.5;  // a ring closure
  return a;
}

TEST(Skyline, ProductFactorAndSolveMatchDenseAlgebra) {
  const Eigen::Index n = 30;
  const Eigen::MatrixXd a = banded_spd(n, 1);
  const Skyline s = dense_profile(a, Eigen::MatrixXd::Zero(n, n), 0.0, all_indices(30));
  // Row 5 reaches back four columns, to column 1.
  EXPECT_EQ(s.first[5], 1u);
  EXPECT_EQ(s.first[29], 0u);  // the closure reaches back to row 0
  EXPECT_EQ(expand(s), a);

  const Block x = Block::Random(n, 5);
  Block y(n, 5);
  skyline_matvec(s, x, y);
  EXPECT_LT((y - a * x).cwiseAbs().maxCoeff(), 1e-13);

  const auto l = skyline_factor(s);
  ASSERT_TRUE(l.has_value());
  const Eigen::MatrixXd lref = a.llt().matrixL();
  // Only entries inside the profile are compared, since the Cholesky factor does not fill outside
  // it.
  for (std::size_t i = 0; i < l->size(); ++i)
    for (std::size_t c = l->first[i]; c <= i; ++c)
      EXPECT_NEAR(l->row(i)[c - l->first[i]],
                  lref(static_cast<Eigen::Index>(i), static_cast<Eigen::Index>(c)), 1e-13);

  Block z = y;
  skyline_solve(*l, z);
  EXPECT_LT((z - x).cwiseAbs().maxCoeff(), 1e-12);
}

TEST(Skyline, FactorFailsOnPivotsThatAreNotPositive) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (double pivot : {0.0, -1.0, nan}) {
    Eigen::MatrixXd a = banded_spd(8, 2);
    // With row 3's entries left of the diagonal zeroed, the pivot at row 3 equals a(3,3) itself,
    // so each of 0, −1 and NaN must be rejected.
    a(3, 3) = pivot;
    a(3, 2) = a(2, 3) = 0.0;
    a(4, 3) = a(3, 4) = 0.0;
    a(3, 1) = a(1, 3) = a(3, 0) = a(0, 3) = 0.0;
    const Skyline s = dense_profile(a, Eigen::MatrixXd::Zero(8, 8), 0.0, all_indices(8));
    EXPECT_FALSE(skyline_factor(s).has_value()) << pivot;
  }
}

TEST(Skyline, OneByOne) {
  // A single row holding 4 has factor 2, so solving 4x = 2 gives exactly 0.5.
  Skyline s{{0}, {0, 1}, {4.0}};
  const auto l = skyline_factor(s);
  ASSERT_TRUE(l.has_value());
  Block x(1, 1);
  x(0, 0) = 2.0;
  skyline_solve(*l, x);
  EXPECT_EQ(x(0, 0), 0.5);
}

// Element matrices with the sparsity of a beam element, so that some sums
// cancel exactly and some entries are stored zeros.
Matrix12 element_like(std::mt19937& gen) {
  std::uniform_int_distribution<int> u(-3, 3);
  Matrix12 m = Matrix12::Zero();
  for (int i = 0; i < 12; ++i)
    for (int j = 0; j <= i; ++j)
      if ((i + j) % 3 != 1) m(i, j) = m(j, i) = u(gen);
  return m;
}

TEST(ChainMatrix, SkylinesEqualThoseOfTheDenseAssembly) {
  struct Case {
    std::size_t nodes;
    bool ring;
    std::vector<std::size_t> held;
  };
  // The held list clamps node 0 (dofs 0–5) and one dof of node 5 (6·5 + 3 = 33). A two-node ring
  // puts two elements on the same pair of nodes, and a one-node ring joins node 0 to itself.
  const Case cases[] = {{5, false, {}}, {6, false, {0, 1, 2, 3, 4, 5, 33}}, {4, true, {}},
                        {2, true, {}},  {1, true, {}}};
  std::mt19937 gen(7);
  for (const auto& c : cases) {
    const std::size_t n = c.nodes, ne = c.ring ? n : n - 1;
    const auto dofs = static_cast<Eigen::Index>(6 * n);
    ChainMatrix ka(n), ma(n);
    Eigen::MatrixXd kd = Eigen::MatrixXd::Zero(dofs, dofs), md = kd;
    for (std::size_t e = 0; e < ne; ++e) {
      // In a ring, (e + 1) % n closes the last element back onto node 0.
      const std::size_t i = e, k = (e + 1) % n;
      const Matrix12 ke = element_like(gen), me = element_like(gen);
      ka.add_element(i, k, ke);
      ma.add_element(i, k, me);
      const Eigen::Index at[2] = {static_cast<Eigen::Index>(6 * i), static_cast<Eigen::Index>(6 * k)};
      for (int bi = 0; bi < 2; ++bi)
        for (int bj = 0; bj < 2; ++bj) {
          kd.block<6, 6>(at[bi], at[bj]) += ke.block<6, 6>(6 * bi, 6 * bj);
          md.block<6, 6>(at[bi], at[bj]) += me.block<6, 6>(6 * bi, 6 * bj);
        }
    }
    std::vector<std::size_t> free;
    for (std::size_t g = 0; g < 6 * n; ++g)
      if (std::find(c.held.begin(), c.held.end(), g) == c.held.end()) free.push_back(g);
    const Eigen::MatrixXd zero = Eigen::MatrixXd::Zero(dofs, dofs);
    const auto same = [](const Skyline& x, const Skyline& y) {
      // Stored zeros must match as well, so profiles and values are compared exactly.
      return x.first == y.first && x.offset == y.offset && x.values == y.values;
    };
    // Stiffness alone over the free rows, the shifted K + 2.5·M, and the mass over every dof.
    EXPECT_TRUE(same(skyline_profile(ka, nullptr, 0.0, free), dense_profile(kd, zero, 0.0, free)))
        << n;
    EXPECT_TRUE(same(skyline_profile(ka, &ma, 2.5, free), dense_profile(kd, md, 2.5, free))) << n;
    EXPECT_TRUE(same(skyline_profile(ma, nullptr, 0.0, all_indices(6 * n)),
                     dense_profile(md, zero, 0.0, all_indices(6 * n))))
        << n;
  }
}

}  // namespace
}  // namespace vibrel
