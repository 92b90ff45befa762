#pragma once
// The lowest eigenpairs of K x = λ M x by shifted subspace iteration: a block
// of q vectors is driven towards the lowest eigenvectors by solves with
// S = K + σM, and at every step the problem is reduced onto the block and
// solved there exactly (Rayleigh-Ritz). See K.-J. Bathe, Finite Element
// Procedures, section 11.6. The start block comes from a fixed seed, so a
// solve is reproducible bit for bit.
#include "base/result.hpp"
#include "physics/fem/fe_failure.hpp"
#include "physics/fem/skyline.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vibrel {

// The operations the iteration needs; it never sees how K and M are stored.
class ShiftedPencil {
 public:
  virtual ~ShiftedPencil() = default;
  virtual std::size_t size() const = 0;
  virtual double shift() const = 0;  // σ
  // The largest K_ii / M_ii (NaN ratios skipped, 0 when there is none): the
  // scale of the convergence floor.
  virtual double largest_diagonal_ratio() const = 0;
  // y = K x and y = M x (y has the shape of x and is overwritten).
  virtual void apply_stiffness(const ConstBlockRef& x, BlockRef y) const = 0;
  virtual void apply_mass(const ConstBlockRef& x, BlockRef y) const = 0;
  // Solves S z = x through a factor S = L Lᵀ: z receives the solution and x
  // is replaced by Lᵀ z = L⁻¹ x, so that zᵀ S z is xᵀ x afterwards.
  virtual void solve_shifted(BlockRef x, BlockRef z) const = 0;
};

struct Eigenpairs {
  std::vector<double> values;  // λ = ω², ascending
  Block vectors;               // column j is x_j; M-orthonormal
};

// Seed of the start block.
inline constexpr std::uint64_t kSubspaceSeed = 0x2545F4914F6CDD1D;

// Fills the columns of v (q vectors of n values) with values in [-0.5, 0.5)
// from a xorshift64 generator; vector 0 is drawn first, entry by entry.
// `state` advances with every value.
void random_start_vectors(BlockRef v, std::uint64_t& state);

// The p = min(nmodes + rigid, n) lowest pairs, or why there are none: the
// reduced mass is not positive definite, or the reduced eigenproblem does not
// converge, or 300 iterations pass without convergence. The block
// holds q = min(max(2p, p + 8), n) vectors; the `rigid` lowest pairs (the
// rigid-body modes of a free wire) are not tested for convergence.
Result<Eigenpairs, FeFailure> subspace_eigenpairs(const ShiftedPencil& pencil, std::size_t nmodes,
                                                  std::size_t rigid);

}  // namespace vibrel
