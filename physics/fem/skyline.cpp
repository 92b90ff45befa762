#include "physics/fem/skyline.hpp"

#include "physics/fem/wide_kernel.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace vibrel {
namespace {

// out[c] += v * in[c] over one row of a block.
inline void axpy(double v, const double* __restrict in, double* __restrict out, Eigen::Index n) {
  for (Eigen::Index c = 0; c < n; ++c) out[c] += v * in[c];
}

}  // namespace

VIBREL_WIDE_KERNEL void skyline_matvec(const Skyline& s, const ConstBlockRef& x, BlockRef y) {
  assert(x.rows() == static_cast<Eigen::Index>(s.size()));
  assert(y.rows() == x.rows() && y.cols() == x.cols());
  const Eigen::Index q = x.cols();
  // Row i is written first (its diagonal term) before anything is added to it:
  // its mirror terms come from later rows. So y needs no clearing.
  for (std::size_t i = 0; i < s.size(); ++i) {
    const double* r = s.row(i);
    const std::size_t f = s.first[i];
    double* yi = y.data() + static_cast<Eigen::Index>(i) * q;
    const double* xi = x.data() + static_cast<Eigen::Index>(i) * q;
    const double d = r[i - f];
    for (Eigen::Index c = 0; c < q; ++c) yi[c] = d * xi[c];
    for (std::size_t c = f; c < i; ++c) {
      const double v = r[c - f];
      axpy(v, x.data() + static_cast<Eigen::Index>(c) * q, yi, q);  // lower triangle
      axpy(v, xi, y.data() + static_cast<Eigen::Index>(c) * q, q);  // its mirror image
    }
  }
}

std::optional<Skyline> skyline_factor(const Skyline& s) {
  Skyline l = s;
  for (std::size_t i = 0; i < l.size(); ++i) {
    const std::size_t fi = l.first[i];
    double* li = l.row(i);
    for (std::size_t m = fi; m <= i; ++m) {
      const std::size_t fm = l.first[m];
      const double* lm = l.row(m);
      const std::size_t k0 = std::max(fi, fm);
      double sum = 0.0;
      for (std::size_t k = k0; k < m; ++k) sum += li[k - fi] * lm[k - fm];
      const double v = li[m - fi] - sum;
      if (m < i) {
        li[m - fi] = v / lm[m - fm];
      } else {
        // Checked here rather than trusted to a library: a NaN pivot must fail
        // the factorisation, and `!(v > 0)` catches it with the non-positive ones.
        if (!(v > 0.0)) return std::nullopt;
        li[m - fi] = std::sqrt(v);
      }
    }
  }
  return l;
}

void skyline_solve(const Skyline& factor, BlockRef x) {
  assert(x.rows() == static_cast<Eigen::Index>(factor.size()));
  const Eigen::Index q = x.cols();
  const std::size_t n = factor.size();
  // Forward: L z = y.
  for (std::size_t i = 0; i < n; ++i) {
    const double* r = factor.row(i);
    const std::size_t f = factor.first[i];
    double* xi = x.data() + i * q;
    for (std::size_t k = f; k < i; ++k) axpy(-r[k - f], x.data() + k * q, xi, q);
    const double inv = 1.0 / r[i - f];
    for (Eigen::Index c = 0; c < q; ++c) xi[c] *= inv;
  }
  // Backward: Lᵀ x = z, column by column of L.
  for (std::size_t i = n; i-- > 0;) {
    const double* r = factor.row(i);
    const std::size_t f = factor.first[i];
    double* xi = x.data() + i * q;
    const double inv = 1.0 / r[i - f];
    for (Eigen::Index c = 0; c < q; ++c) xi[c] *= inv;
    for (std::size_t k = f; k < i; ++k) axpy(-r[k - f], xi, x.data() + k * q, q);
  }
}

}  // namespace vibrel
