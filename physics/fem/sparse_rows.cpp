#include "physics/fem/sparse_rows.hpp"

#include "physics/fem/wide_kernel.hpp"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>

namespace vibrel {
namespace {

// Collects the entries of rows given as (row, column, value) visits, in the
// order of the visits within each row.
class RowBuilder {
 public:
  explicit RowBuilder(std::size_t rows) : count_(rows, 0) {}
  void count(std::size_t row, double v) {
    if (v != 0.0) ++count_[row];  // NaN is kept: it must spoil the result
  }
  void allocate(SparseRows& out) {
    out.start.assign(count_.size() + 1, 0);
    for (std::size_t i = 0; i < count_.size(); ++i) out.start[i + 1] = out.start[i] + count_[i];
    out.column.resize(out.start.back());
    out.value.resize(out.start.back());
    next_.assign(out.start.begin(), out.start.end() - 1);
  }
  void put(SparseRows& out, std::size_t row, std::size_t col, double v) {
    if (v == 0.0) return;
    out.column[next_[row]] = col;
    out.value[next_[row]++] = v;
  }

 private:
  std::vector<std::size_t> count_, next_;
};

// Visits the stored entries (i, c, v) of a skyline row by row, c ascending.
template <class Visit>
void for_each_entry(const Skyline& s, Visit visit) {
  for (std::size_t i = 0; i < s.size(); ++i)
    for (std::size_t c = s.first[i]; c <= i; ++c) visit(i, c, s.row(i)[c - s.first[i]]);
}

// Four doubles as one value: one register in the AVX2 copy of a kernel, two
// otherwise. Spelt out so that the compiler vectorises across the block's
// columns, which are contiguous, and not across a row's scattered entries.
using Lane = double __attribute__((vector_size(32)));

// Sums over `count` entries of R rows that share their columns (col) of
// values[r][k]·x[col[k]] for the block columns c0 .. c0 + W − 1, kept in
// registers. Rows taken together load each band of the block once for all of
// them, and loads are what bound these kernels. `finish(c0, sums, W)`
// receives the sums, row r's at sums + r·W.
template <int R, int W, class Finish>
inline void band_sums(const std::size_t* col, const std::array<const double*, R>& values,
                      std::size_t count, const double* x, Eigen::Index q, Eigen::Index c0,
                      Finish& finish) {
  static_assert(W == 1 || W % 4 == 0);
  double sums[R * W];
  if constexpr (W == 1) {
    double acc[R] = {};
    for (std::size_t k = 0; k < count; ++k) {
      const double xk = x[static_cast<Eigen::Index>(col[k]) * q + c0];
      for (int r = 0; r < R; ++r) acc[r] += values[r][k] * xk;
    }
    std::memcpy(sums, acc, sizeof sums);
  } else {
    Lane acc[R][W / 4] = {};
    for (std::size_t k = 0; k < count; ++k) {
      const double* xc = x + static_cast<Eigen::Index>(col[k]) * q + c0;
      for (int j = 0; j < W / 4; ++j) {
        Lane xj;
        std::memcpy(&xj, xc + 4 * j, sizeof xj);
        for (int r = 0; r < R; ++r) acc[r][j] += values[r][k] * xj;
      }
    }
    std::memcpy(sums, acc, sizeof sums);
  }
  finish(c0, sums, W);
}

// band_sums over every band of the block's q columns.
template <int R, class Finish>
inline void row_sums(const std::size_t* col, const std::array<const double*, R>& values,
                     std::size_t count, const double* x, Eigen::Index q, Finish& finish) {
  Eigen::Index c0 = 0;
  for (; c0 + 16 <= q; c0 += 16) band_sums<R, 16>(col, values, count, x, q, c0, finish);
  for (; c0 + 4 <= q; c0 += 4) band_sums<R, 4>(col, values, count, x, q, c0, finish);
  for (; c0 < q; ++c0) band_sums<R, 1>(col, values, count, x, q, c0, finish);
}

// row_sums of row i alone.
template <class Finish>
inline void row_sums(const SparseRows& a, std::size_t i, const double* x, Eigen::Index q,
                     Finish& finish) {
  const std::size_t s0 = a.start[i];
  row_sums<1>(&a.column[s0], {&a.value[s0]}, a.start[i + 1] - s0, x, q, finish);
}

// Whether columns a[0 .. count) equal b[0 .. count).
bool same_columns(const std::size_t* a, const std::size_t* b, std::size_t count) {
  return std::equal(a, a + count, b);
}

// Builds rows from the skyline's entries: `place(i, c, v, emit)` emits each
// entry (i, c, v) where it belongs as emit(row, column, value). Entries are
// placed twice, once to count each row and once to fill it.
template <class Place>
SparseRows rows_of(const Skyline& s, Place place) {
  RowBuilder rows(s.size());
  for_each_entry(s, [&](std::size_t i, std::size_t c, double v) {
    place(i, c, v, [&](std::size_t row, std::size_t, double x) { rows.count(row, x); });
  });
  SparseRows out;
  rows.allocate(out);
  for_each_entry(s, [&](std::size_t i, std::size_t c, double v) {
    place(i, c, v, [&](std::size_t row, std::size_t col, double x) { rows.put(out, row, col, x); });
  });
  return out;
}

}  // namespace

// Row r gets its lower entries when row r is visited and its upper ones
// (r, i > r) when the later rows i are: columns come out ascending.
SparseRows symmetric_rows(const Skyline& s) {
  return rows_of(s, [](std::size_t i, std::size_t c, double v, auto emit) {
    emit(i, c, v);
    if (c != i) emit(c, i, v);
  });
}

SparseRows strict_lower_rows(const Skyline& s) {
  return rows_of(s, [](std::size_t i, std::size_t c, double v, auto emit) {
    if (c != i) emit(i, c, v);
  });
}

SparseRows strict_upper_rows(const Skyline& s) {
  return rows_of(s, [](std::size_t i, std::size_t c, double v, auto emit) {
    if (c != i) emit(c, i, v);
  });
}

// Rows are taken in pairs where two neighbours have the same columns, as the
// rows of one node of a curved wire do.
VIBREL_WIDE_KERNEL void sparse_product(const SparseRows& a, const ConstBlockRef& x, BlockRef y) {
  assert(x.rows() == static_cast<Eigen::Index>(a.size()));
  assert(y.rows() == x.rows() && y.cols() == x.cols());
  const Eigen::Index q = x.cols();
  const std::size_t n = a.size();
  for (std::size_t i = 0; i < n;) {
    double* yi = y.data() + static_cast<Eigen::Index>(i) * q;
    const std::size_t s0 = a.start[i], len = a.start[i + 1] - s0;
    if (i + 1 < n && a.start[i + 2] - a.start[i + 1] == len &&
        same_columns(&a.column[s0], &a.column[s0 + len], len)) {
      double* yn = yi + q;
      auto store = [yi, yn](Eigen::Index c0, const double* sums, int w) {
        for (int j = 0; j < w; ++j) yi[c0 + j] = sums[j], yn[c0 + j] = sums[w + j];
      };
      row_sums<2>(&a.column[s0], {&a.value[s0], &a.value[s0 + len]}, len, x.data(), q, store);
      i += 2;
    } else {
      auto store = [yi](Eigen::Index c0, const double* acc, int w) {
        for (int j = 0; j < w; ++j) yi[c0 + j] = acc[j];
      };
      row_sums(a, i, x.data(), q, store);
      i += 1;
    }
  }
}

// Rows are taken in pairs where the second row has the first one's columns
// and the first row itself besides, as neighbouring rows of a factor's
// skyline within one node do: both are summed over the shared columns at
// once, the first is solved, and its value completes the second.
VIBREL_WIDE_KERNEL void triangular_solve(const SparseRows& strict,
                                         const std::vector<double>& inverse_diagonal, bool lower,
                                         const ConstBlockRef& b, BlockRef x) {
  assert(x.rows() == static_cast<Eigen::Index>(strict.size()));
  assert(b.rows() == x.rows() && b.cols() == x.cols() && b.outerStride() == x.outerStride());
  const Eigen::Index q = x.cols();
  const std::size_t n = strict.size();
  for (std::size_t step = 0; step < n;) {
    const std::size_t i = lower ? step : n - 1 - step;
    const double* bi = b.data() + static_cast<Eigen::Index>(i) * q;
    double* xi = x.data() + static_cast<Eigen::Index>(i) * q;
    const double inv = inverse_diagonal[i];
    const std::size_t s0 = strict.start[i], len = strict.start[i + 1] - s0;
    if (step + 1 < n) {
      // The next row solved, and where its entry in column i sits: last in a
      // lower row, first in an upper one.
      const std::size_t k = lower ? i + 1 : i - 1;
      const std::size_t t0 = strict.start[k], extra = lower ? t0 + len : t0;
      const std::size_t shared = lower ? t0 : t0 + 1;
      if (strict.start[k + 1] - t0 == len + 1 && strict.column[extra] == i &&
          same_columns(&strict.column[s0], &strict.column[shared], len)) {
        const double* bk = b.data() + static_cast<Eigen::Index>(k) * q;
        double* xk = x.data() + static_cast<Eigen::Index>(k) * q;
        const double invk = inverse_diagonal[k], coupling = strict.value[extra];
        auto solve = [bi, xi, inv, bk, xk, invk, coupling](Eigen::Index c0, const double* sums,
                                                           int w) {
          for (int j = 0; j < w; ++j) {
            const double xij = (bi[c0 + j] - sums[j]) * inv;
            xi[c0 + j] = xij;
            xk[c0 + j] = (bk[c0 + j] - (sums[w + j] + coupling * xij)) * invk;
          }
        };
        row_sums<2>(&strict.column[s0], {&strict.value[s0], &strict.value[shared]}, len, x.data(),
                    q, solve);
        step += 2;
        continue;
      }
    }
    auto solve = [bi, xi, inv](Eigen::Index c0, const double* acc, int w) {
      for (int j = 0; j < w; ++j) xi[c0 + j] = (bi[c0 + j] - acc[j]) * inv;
    };
    row_sums(strict, i, x.data(), q, solve);
    step += 1;
  }
}

}  // namespace vibrel
