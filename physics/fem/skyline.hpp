#pragma once
// Symmetric matrices stored by the rows of their lower triangle, each row from
// its first non-zero column to the diagonal (a skyline, or variable band,
// profile). In the element chain of a wire a row reaches back at most to the
// first degree of freedom of the previous node, so products, factorisations
// and solves cost a small multiple of the row count.
//
// Every operation works on a block of right-hand sides at once: a `Block` is
// row-major, one row per unknown, so the inner loops run over contiguous
// columns and vectorise.
#include <Eigen/Core>

#include <cstddef>
#include <optional>
#include <vector>

namespace vibrel {

using Block = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;
// A block or a view of one (a block carved out of a larger scratch buffer).
using BlockRef = Eigen::Ref<Block>;
using ConstBlockRef = Eigen::Ref<const Block>;

struct Skyline {
  // Per row i, the position of its first stored column; never above i.
  std::vector<std::size_t> first;
  // Row i occupies values[offset[i] .. offset[i + 1]): columns first[i] .. i in
  // order, the diagonal last. offset has one entry more than there are rows.
  std::vector<std::size_t> offset;
  std::vector<double> values;

  std::size_t size() const { return first.size(); }
  const double* row(std::size_t i) const { return values.data() + offset[i]; }
  double* row(std::size_t i) { return values.data() + offset[i]; }
  double diagonal(std::size_t i) const { return values[offset[i + 1] - 1]; }
};

// y = S x for every column of x; y must already have the shape of x.
void skyline_matvec(const Skyline& s, const ConstBlockRef& x, BlockRef y);

// The Cholesky factor L (L Lᵀ = S) in the same profile, or none when a pivot
// is not positive (zero, negative or NaN): the matrix is not positive definite.
std::optional<Skyline> skyline_factor(const Skyline& s);

// Solves L Lᵀ x = y for every column, in place (x enters as y).
void skyline_solve(const Skyline& factor, BlockRef x);

}  // namespace vibrel
