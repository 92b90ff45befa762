// The kernels behind BlockProducts, compiled once per build: the including
// file names the namespace they go into (VIBREL_BLOCK_PRODUCTS_BUILD) and may
// rename Eigen's namespace first, so that no template instance of one build
// can stand in for the other's at link time.
#include <Eigen/Core>
#include <Eigen/Eigenvalues>

#include <algorithm>
#include <cstddef>

namespace vibrel::VIBREL_BLOCK_PRODUCTS_BUILD {
namespace {

using Rows = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor>;
using ConstRows = Eigen::Map<const Rows>;
using Square = Eigen::Map<Eigen::MatrixXd>;

// Rows per slice of a product over the n vectors: the products of two slices
// stay in cache, where one product over all the rows at once runs several
// times slower.
constexpr std::ptrdiff_t kSlice = 64;

// Columns per panel of the reduced mass's inverse factor.
constexpr std::ptrdiff_t kPanel = 16;

void gram_lower(const double* a, std::ptrdiff_t n, std::ptrdiff_t q, double* out) {
  const ConstRows av(a, n, q);
  Square o(out, q, q);
  o.triangularView<Eigen::Lower>().setZero();
  for (std::ptrdiff_t i = 0; i < n; i += kSlice) {
    const std::ptrdiff_t rows = std::min(kSlice, n - i);
    o.selfadjointView<Eigen::Lower>().rankUpdate(av.middleRows(i, rows).transpose());
  }
}

void cross_lower(const double* a, const double* b, std::ptrdiff_t n, std::ptrdiff_t q,
                 double* out) {
  const ConstRows av(a, n, q), bv(b, n, q);
  Square o(out, q, q);
  o.triangularView<Eigen::Lower>().setZero();
  for (std::ptrdiff_t i = 0; i < n; i += kSlice) {
    const std::ptrdiff_t rows = std::min(kSlice, n - i);
    o.triangularView<Eigen::Lower>() += av.middleRows(i, rows).transpose() * bv.middleRows(i, rows);
  }
}

void right(const double* a, std::ptrdiff_t n, std::ptrdiff_t q, const double* b, std::ptrdiff_t ldb,
           std::ptrdiff_t c, double* out) {
  const ConstRows av(a, n, q);
  const Eigen::Map<const Eigen::MatrixXd, 0, Eigen::OuterStride<>> bv(b, q, c,
                                                                      Eigen::OuterStride<>(ldb));
  Eigen::Map<Rows> o(out, n, c);
  for (std::ptrdiff_t i = 0; i < n; i += kSlice) {
    const std::ptrdiff_t rows = std::min(kSlice, n - i);
    o.middleRows(i, rows).noalias() = av.middleRows(i, rows) * bv;
  }
}

void orthonormalise(double* a, std::ptrdiff_t n, std::ptrdiff_t q, const double* scale,
                    const double* l) {
  Eigen::Map<Rows> av(a, n, q);
  const Eigen::Map<const Eigen::MatrixXd> factor(l, q, q);
  av = av * Eigen::Map<const Eigen::VectorXd>(scale, q).asDiagonal();
  factor.transpose().triangularView<Eigen::Upper>().solveInPlace<Eigen::OnTheRight>(av);
}

// Through the standard problem of the mass-orthonormal basis B = D·L⁻ᵀ·P:
// A = Bᵀ kr B, whose eigenvectors v give y = B v. The inverse factor is formed
// once, so the three products with it are matrix products rather than
// triangular solves, several times faster at this size. P reverses the order
// of the basis, which the block keeps sorted by ascending Ritz value: the
// eigensolver's QR steps then meet the large values first and deflate sooner.
bool reduced_pairs(const double* kr, const double* scale, const double* l, std::ptrdiff_t q,
                   double* values, double* vectors) {
  const Eigen::Map<const Eigen::MatrixXd> k(kr, q, q), factor(l, q, q);
  const Eigen::Map<const Eigen::VectorXd> d(scale, q);
  // L⁻¹ by panels of columns: a panel's rows above its diagonal block are
  // zero, so each is solved with the trailing part of L alone.
  Eigen::MatrixXd inverse = Eigen::MatrixXd::Zero(q, q);
  for (std::ptrdiff_t j = 0; j < q; j += kPanel) {
    const std::ptrdiff_t w = std::min(kPanel, q - j);
    auto panel = inverse.block(j, j, q - j, w);
    panel.topRows(w).setIdentity();
    factor.bottomRightCorner(q - j, q - j).triangularView<Eigen::Lower>().solveInPlace(panel);
  }
  const Eigen::MatrixXd basis = (inverse * d.asDiagonal()).colwise().reverse().transpose();
  const Eigen::MatrixXd half = k.selfadjointView<Eigen::Lower>() * basis;
  Eigen::MatrixXd a = basis.transpose() * half;
  a = (a + a.transpose()) * 0.5;
  const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eigen(a);
  if (eigen.info() != Eigen::Success) return false;
  Eigen::Map<Eigen::VectorXd>(values, q) = eigen.eigenvalues();
  Eigen::Map<Eigen::MatrixXd>(vectors, q, q).noalias() = basis * eigen.eigenvectors();
  return true;
}

}  // namespace

extern const BlockProducts kProducts;
const BlockProducts kProducts{gram_lower, cross_lower, right, orthonormalise, reduced_pairs};

}  // namespace vibrel::VIBREL_BLOCK_PRODUCTS_BUILD
