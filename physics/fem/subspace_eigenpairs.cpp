#include "physics/fem/subspace_eigenpairs.hpp"

#include <Eigen/Cholesky>
#include <Eigen/Eigenvalues>
#include <Eigen/QR>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numeric>

namespace vibrel {
namespace {

constexpr int kMaxIterations = 300;
constexpr double kTolerance = 1e-10;
constexpr double kFloorFactor = 1e-14;
// Smallest pivot accepted in the Cholesky factor of the equilibrated reduced
// mass (unit diagonal). Below it the block is close to losing a direction and
// is orthonormalised first; see reduce().
constexpr double kPivotFloor = 1e-6;

// IEEE-754 total order as a signed integer: -0 before +0, NaN with a clear
// sign bit after +infinity.
std::int64_t total_order_key(double x) {
  const auto bits = std::bit_cast<std::int64_t>(x);
  return bits ^ static_cast<std::int64_t>(static_cast<std::uint64_t>(bits >> 63) >> 1);
}

// Scratch of one solve, sized once so the iteration does not allocate.
struct Workspace {
  Block x, y, z, kz, mz;  // n × q
  Eigen::MatrixXd kr, mr, ar, yr, sorted;
  Eigen::VectorXd scale, mu;
  Eigen::LLT<Eigen::MatrixXd> llt;
  Eigen::HouseholderQR<Eigen::MatrixXd> qr;
  Eigen::MatrixXd basis;  // n × q, the orthonormal basis of a nearly dependent block
  Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eigen;
  std::vector<std::size_t> order;

  Workspace(Eigen::Index n, Eigen::Index q)
      : x(n, q), y(n, q), z(n, q), kz(n, q), mz(n, q), kr(q, q), mr(q, q), ar(q, q), yr(q, q),
        sorted(q, q), scale(q), mu(q), llt(q), qr(n, q), basis(n, q), eigen(q), order(static_cast<std::size_t>(q)) {}
};

// out = zᵀ·a for blocks whose rows are the unknowns, made exactly symmetric
// ((zᵀa + aᵀz) / 2; a = K z or M z). Summed over slices of 64 rows: each
// slice is a small square product that stays in cache, where one product over
// all the rows at once runs many times slower.
void reduced_matrix(const Block& z, const Block& a, Eigen::MatrixXd& out) {
  constexpr Eigen::Index slice = 64;
  out.setZero();
  for (Eigen::Index i = 0; i < z.rows(); i += slice) {
    const Eigen::Index rows = std::min(slice, z.rows() - i);
    out.noalias() += z.middleRows(i, rows).transpose() * a.middleRows(i, rows);
  }
  for (Eigen::Index c = 0; c < out.cols(); ++c)
    for (Eigen::Index r = c + 1; r < out.rows(); ++r) out(r, c) = out(c, r) = (out(r, c) + out(c, r)) * 0.5;
}

// Reduced matrices of the block z: kr = zᵀ K z and mr = zᵀ M z.
void reduced_matrices(const ShiftedPencil& pencil, Workspace& w) {
  pencil.apply_stiffness(w.z, w.kz);
  pencil.apply_mass(w.z, w.mz);
  reduced_matrix(w.z, w.kz, w.kr);
  reduced_matrix(w.z, w.mz, w.mr);
}

// out = D a D with D = diag(scale).
void scale_both_sides(const Eigen::MatrixXd& a, const Eigen::VectorXd& scale, Eigen::MatrixXd& out) {
  out = a.array() * (scale * scale.transpose()).array();
}

// Equilibrates mr to a unit diagonal (scale = its inverse square roots) and
// factorises it. True when every pivot is at least `min_pivot`.
bool factor_reduced_mass(Workspace& w, double min_pivot) {
  const Eigen::Index q = w.mr.rows();
  for (Eigen::Index a = 0; a < q; ++a) {
    const double d = w.mr(a, a);
    if (!(d > 0.0) || !std::isfinite(d)) return false;
    w.scale(a) = 1.0 / std::sqrt(d);
  }
  scale_both_sides(w.mr, w.scale, w.ar);
  w.llt.compute(w.ar);
  if (w.llt.info() != Eigen::Success) return false;
  const auto& l = w.llt.matrixLLT();
  for (Eigen::Index a = 0; a < q; ++a)
    if (!(l(a, a) * l(a, a) >= min_pivot)) return false;
  return true;
}

// Reduces the pencil onto the block z. The Cholesky factor of the reduced
// mass is what makes the block mass-orthonormal; when the block is nearly
// dependent (the first solves of a random block collapse onto the lowest
// modes, and a block that is a large share of the free space spans
// eigenvalues many decades apart) that factor loses every digit or fails, so
// the block is first replaced by an orthonormal basis of its span (Householder
// QR). The span, and hence the Ritz values, stay the same.
bool reduce(const ShiftedPencil& pencil, Workspace& w) {
  reduced_matrices(pencil, w);
  if (factor_reduced_mass(w, kPivotFloor)) return true;
  w.qr.compute(w.z);
  w.basis.setIdentity();
  w.qr.householderQ().applyThisOnTheLeft(w.basis);
  w.z = w.basis;
  reduced_matrices(pencil, w);
  return factor_reduced_mass(w, 0.0);
}

}  // namespace

Block random_start_vectors(std::size_t q, std::size_t n, std::uint64_t& state) {
  Block v(static_cast<Eigen::Index>(n), static_cast<Eigen::Index>(q));
  for (std::size_t j = 0; j < q; ++j) {
    for (std::size_t i = 0; i < n; ++i) {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      v(static_cast<Eigen::Index>(i), static_cast<Eigen::Index>(j)) =
          static_cast<double>(state >> 11) * 0x1p-53 - 0.5;
    }
  }
  return v;
}

std::optional<Eigenpairs> subspace_eigenpairs(const ShiftedPencil& pencil, std::size_t nmodes,
                                              std::size_t rigid) {
  const std::size_t n = pencil.size();
  const std::size_t p = std::min(nmodes + rigid, n);
  const std::size_t q = std::min(std::max(2 * p, p + 8), n);
  const double sigma = pencil.shift();
  const double tolerance_floor = n == 0 ? 0.0 : kFloorFactor * pencil.largest_diagonal_ratio();
  if (p == 0) return Eigenpairs{{}, Block(static_cast<Eigen::Index>(n), 0)};
  const auto ni = static_cast<Eigen::Index>(n), qi = static_cast<Eigen::Index>(q);

  Workspace w(ni, qi);
  std::uint64_t state = kSubspaceSeed;
  w.x = random_start_vectors(q, n, state);
  std::vector<double> previous(p, std::numeric_limits<double>::infinity());

  for (int iteration = 1; iteration <= kMaxIterations; ++iteration) {
    pencil.apply_mass(w.x, w.y);
    w.z = w.y;
    pencil.solve_shifted(w.z);
    if (!reduce(pencil, w)) return std::nullopt;

    // Standard problem of the mass-orthonormal basis z·D·L⁻ᵀ.
    auto l = w.llt.matrixL();
    scale_both_sides(w.kr, w.scale, w.yr);
    l.solveInPlace(w.yr);
    w.ar = w.yr.transpose();
    l.solveInPlace(w.ar);
    w.yr = (w.ar + w.ar.transpose()) * 0.5;
    w.eigen.compute(w.yr);
    if (w.eigen.info() != Eigen::Success) return std::nullopt;
    w.yr = w.eigen.eigenvectors();
    w.llt.matrixU().solveInPlace(w.yr);
    w.yr = w.scale.asDiagonal() * w.yr;

    const auto& mu = w.eigen.eigenvalues();
    std::iota(w.order.begin(), w.order.end(), std::size_t{0});
    std::stable_sort(w.order.begin(), w.order.end(), [&](std::size_t a, std::size_t b) {
      return total_order_key(mu(static_cast<Eigen::Index>(a))) <
             total_order_key(mu(static_cast<Eigen::Index>(b)));
    });
    for (Eigen::Index j = 0; j < qi; ++j) {
      const auto src = static_cast<Eigen::Index>(w.order[static_cast<std::size_t>(j)]);
      w.sorted.col(j) = w.yr.col(src);
      w.mu(j) = mu(src);
    }
    w.x.noalias() = w.z * w.sorted;

    bool converged = true;
    for (std::size_t m = rigid; m < p; ++m) {
      const double now = w.mu(static_cast<Eigen::Index>(m));
      if (!(std::abs(now - previous[m]) <= (std::abs(now) + sigma) * kTolerance + tolerance_floor))
        converged = false;
    }
    for (std::size_t m = 0; m < p; ++m) previous[m] = w.mu(static_cast<Eigen::Index>(m));
    if (converged) {
      Eigenpairs result;
      result.values = previous;
      result.vectors = w.x.leftCols(static_cast<Eigen::Index>(p));
      return result;
    }
  }
  return std::nullopt;
}

}  // namespace vibrel
