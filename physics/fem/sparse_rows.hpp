#pragma once
// A sparse matrix kept row by row (the non-zero entries of each row with their
// columns), built once from a skyline for the products and triangular solves
// that the subspace iteration repeats on blocks of vectors. Each row is summed
// into registers over a band of block columns and written once, where the
// skyline's own operations add into memory entry by entry; entries that are
// exactly zero (the uncoupled directions of a straight element) are left out.
#include "physics/fem/skyline.hpp"

#include <cstddef>
#include <vector>

namespace vibrel {

struct SparseRows {
  // Row i holds column[start[i] .. start[i + 1]) and value[...], columns
  // ascending. start has one entry more than there are rows.
  std::vector<std::size_t> start;
  std::vector<std::size_t> column;
  std::vector<double> value;

  std::size_t size() const { return start.empty() ? 0 : start.size() - 1; }
};

// The whole symmetric matrix that a skyline stores (both triangles).
SparseRows symmetric_rows(const Skyline& s);

// The strict lower triangle of a skyline (a Cholesky factor L without its
// diagonal), and its transpose, the strict upper triangle of Lᵀ.
SparseRows strict_lower_rows(const Skyline& s);
SparseRows strict_upper_rows(const Skyline& s);

// y = A x for every column of x (y has the shape of x and is overwritten).
void sparse_product(const SparseRows& a, const ConstBlockRef& x, BlockRef y);

// Solves (U + D) x = b with U = strict, the strict lower triangle when
// `lower` (rows solved in ascending order), else the strict upper one
// (descending); inverse_diagonal holds 1/D. b may be x itself.
void triangular_solve(const SparseRows& strict, const std::vector<double>& inverse_diagonal,
                      bool lower, const ConstBlockRef& b, BlockRef x);

}  // namespace vibrel
