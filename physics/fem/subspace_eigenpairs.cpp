#include "physics/fem/subspace_eigenpairs.hpp"

#include "physics/fem/block_products.hpp"

#include <Eigen/Cholesky>
#include <Eigen/QR>

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <limits>
#include <memory>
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

// Scratch of one solve, sized once: the iteration allocates only the few
// q × q matrices of the reduced eigenproblem.
struct Workspace {
  // One buffer holds the three n × q blocks: y = M x for the current block x
  // (x itself is formed only once converged), turned into L⁻¹ y by the solve
  // of z = S⁻¹ y; z; and mz = M z. One allocation rather than several also
  // lets the allocator keep the memory from one solve to the next instead of
  // handing it back and faulting it in again, which costs as much as the
  // arithmetic at the default mesh.
  std::unique_ptr<double[]> buffer;
  Eigen::Map<Block> y, z, mz;
  Eigen::MatrixXd kr, mr, ar, yr, sorted;
  Eigen::VectorXd scale;
  Eigen::LLT<Eigen::MatrixXd> llt;
  Eigen::VectorXd values, mu;  // the reduced eigenvalues as solved, and sorted
  std::vector<std::size_t> order;

  Workspace(Eigen::Index n, Eigen::Index q)
      : buffer(std::make_unique_for_overwrite<double[]>(static_cast<std::size_t>(3 * n * q))),
        y(buffer.get(), n, q), z(buffer.get() + n * q, n, q), mz(buffer.get() + 2 * n * q, n, q),
        kr(q, q), mr(q, q), ar(q, q), yr(q, q), sorted(q, q), scale(q), llt(q), values(q), mu(q),
        order(static_cast<std::size_t>(q)) {}
};

// The lower triangle of zᵀ·a (a = M z or K z, so the product is symmetric
// and its upper triangle is not computed); the upper triangle is left as it
// was.
void lower_product(const ConstBlockRef& z, const ConstBlockRef& a, Eigen::MatrixXd& out) {
  assert(z.outerStride() == z.cols() && a.outerStride() == a.cols());
  block_products().cross_lower(z.data(), a.data(), z.rows(), z.cols(), out.data());
}

// The lower triangle of aᵀ·a; the upper triangle is left as it was.
void gram_lower(const ConstBlockRef& a, Eigen::MatrixXd& out) {
  assert(a.outerStride() == a.cols());
  block_products().gram_lower(a.data(), a.rows(), a.cols(), out.data());
}

// out = a·b (out must not alias a or b).
void right_product(const ConstBlockRef& a, const Eigen::Ref<const Eigen::MatrixXd>& b, BlockRef out) {
  assert(a.outerStride() == a.cols() && out.outerStride() == out.cols());
  block_products().right(a.data(), a.rows(), a.cols(), b.data(), b.outerStride(), b.cols(), out.data());
}

// out = D a D with D = diag(scale), from the lower triangle of a; the result
// is full.
void scale_both_sides(const Eigen::MatrixXd& a, const Eigen::VectorXd& scale, Eigen::MatrixXd& out) {
  const Eigen::Index q = a.rows();
  for (Eigen::Index c = 0; c < q; ++c)
    for (Eigen::Index r = c; r < q; ++r) out(r, c) = out(c, r) = a(r, c) * scale(r) * scale(c);
}

// Equilibrates mr to a unit diagonal (scale = its inverse square roots) and
// factorises it. Returns the smallest pivot of the equilibrated factor, or -1
// when mr is not positive definite.
double factor_reduced_mass(Workspace& w) {
  const Eigen::Index q = w.mr.rows();
  for (Eigen::Index a = 0; a < q; ++a) {
    const double d = w.mr(a, a);
    if (!(d > 0.0) || !std::isfinite(d)) return -1.0;
    w.scale(a) = 1.0 / std::sqrt(d);
  }
  scale_both_sides(w.mr, w.scale, w.ar);
  w.llt.compute(w.ar);
  if (w.llt.info() != Eigen::Success) return -1.0;
  const auto& l = w.llt.matrixLLT();
  double smallest = std::numeric_limits<double>::infinity();
  for (Eigen::Index a = 0; a < q; ++a) {
    const double pivot = l(a, a) * l(a, a);
    if (!(pivot >= smallest)) smallest = pivot;  // a NaN pivot wins and fails every test
  }
  return smallest;
}

// Reduces the pencil onto the block z with the stiffness applied to it: the
// reduction of a block that has just been replaced by a better-conditioned
// basis of the same span. Returns the smallest pivot (factor_reduced_mass).
double reduce_anew(const ShiftedPencil& pencil, Workspace& w) {
  pencil.apply_mass(w.z, w.mz);
  lower_product(w.z, w.mz, w.mr);
  pencil.apply_stiffness(w.z, w.y);
  lower_product(w.z, w.y, w.kr);
  return factor_reduced_mass(w);
}

// Reduces the pencil onto the block z = S⁻¹ y, y now holding L⁻¹ y = Lᵀ z
// (S = L Lᵀ). Then zᵀ K z = zᵀ S z − σ zᵀ M z = yᵀ y − σ zᵀ M z: the
// stiffness needs no product of its own, and yᵀ y is a symmetric rank update,
// half the work of a general product.
//
// The Cholesky factor of the reduced mass is what makes the block
// mass-orthonormal; when the block is nearly dependent (the first solves of a
// random block collapse onto the lowest modes, and a block that is a large
// share of the free space spans eigenvalues many decades apart) that factor
// loses digits or fails, so the block is first replaced by an orthonormal
// basis of its span and reduced afresh. The span, and hence the Ritz values,
// stay the same. While the factor exists, z·D·L⁻ᵀ is such a basis (Cholesky
// QR in the mass inner product), mass-orthonormal up to the rounding that the
// small pivots amplify; only when that is not enough, or there is no factor,
// a Householder QR gives one.
bool reduce(const ShiftedPencil& pencil, Workspace& w) {
  pencil.apply_mass(w.z, w.mz);
  lower_product(w.z, w.mz, w.mr);
  const double pivot = factor_reduced_mass(w);
  if (pivot >= kPivotFloor) {
    gram_lower(w.y, w.kr);
    w.kr.triangularView<Eigen::Lower>() -= pencil.shift() * w.mr;
    return true;
  }
  if (pivot > 0.0) {
    block_products().orthonormalise(w.z.data(), w.z.rows(), w.z.cols(), w.scale.data(),
                                    w.llt.matrixLLT().data());
    if (reduce_anew(pencil, w) >= kPivotFloor) return true;
  }
  // In place: z keeps the reflectors, y receives the basis.
  const Eigen::HouseholderQR<Eigen::Ref<Block>> qr(w.z);
  w.y.setIdentity();
  qr.householderQ().applyThisOnTheLeft(w.y);
  w.z = w.y;
  return reduce_anew(pencil, w) >= 0.0;
}

}  // namespace

void random_start_vectors(BlockRef v, std::uint64_t& state) {
  for (Eigen::Index j = 0; j < v.cols(); ++j) {
    for (Eigen::Index i = 0; i < v.rows(); ++i) {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      v(i, j) = static_cast<double>(state >> 11) * 0x1p-53 - 0.5;
    }
  }
}

Result<Eigenpairs, FeFailure> subspace_eigenpairs(const ShiftedPencil& pencil, std::size_t nmodes,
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
  random_start_vectors(w.z, state);
  pencil.apply_mass(w.z, w.y);
  std::vector<double> previous(p, std::numeric_limits<double>::infinity());

  for (int iteration = 1; iteration <= kMaxIterations; ++iteration) {
    pencil.solve_shifted(w.y, w.z);
    if (!reduce(pencil, w)) return FeFailure::NotPositiveDefinite;

    if (!block_products().reduced_pairs(w.kr.data(), w.scale.data(), w.llt.matrixLLT().data(), qi,
                                        w.values.data(), w.yr.data()))
      return FeFailure::NoConvergence;

    const auto& mu = w.values;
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

    bool converged = true;
    for (std::size_t m = rigid; m < p; ++m) {
      const double now = w.mu(static_cast<Eigen::Index>(m));
      if (!(std::abs(now - previous[m]) <= (std::abs(now) + sigma) * kTolerance + tolerance_floor))
        converged = false;
    }
    for (std::size_t m = 0; m < p; ++m) previous[m] = w.mu(static_cast<Eigen::Index>(m));
    if (converged) {
      // The Ritz vectors x = z·Y, needed only now and only for the p pairs.
      Eigenpairs result;
      result.values = previous;
      result.vectors.resize(ni, static_cast<Eigen::Index>(p));
      right_product(w.z, w.sorted.leftCols(static_cast<Eigen::Index>(p)), result.vectors);
      return result;
    }
    // M x of the new block x = z·Y, without forming x: (M z)·Y.
    right_product(w.mz, w.sorted, w.y);
  }
  return FeFailure::NoConvergence;
}

}  // namespace vibrel
