/*
 * Implements the shifted pencil on skylines: stiffness products run on the stiffness skyline
 * directly, while the mass and the two halves of the shifted factor are turned into row form once,
 * in the constructor, for the sparse_rows kernels. Each later product or solve reuses these copies
 * and the stored inverse pivots, so no per-call conversion or division by pivots is needed.
 */
#include "physics/fem/skyline_pencil.hpp"

#include <cmath>
#include <utility>

namespace vibrel {

SkylinePencil::SkylinePencil(Skyline stiffness, const Skyline& mass, const Skyline& shifted_factor,
                             double sigma)
    : stiffness_(std::move(stiffness)),
      mass_(symmetric_rows(mass)),
      lower_(strict_lower_rows(shifted_factor)),
      upper_(strict_upper_rows(shifted_factor)),
      sigma_(sigma) {
  mass_diagonal_.resize(mass.size());
  inverse_pivots_.resize(shifted_factor.size());
  for (std::size_t i = 0; i < mass.size(); ++i) mass_diagonal_[i] = mass.diagonal(i);
  for (std::size_t i = 0; i < shifted_factor.size(); ++i)
    inverse_pivots_[i] = 1.0 / shifted_factor.diagonal(i);
}

double SkylinePencil::largest_diagonal_ratio() const {
  double largest = 0.0;
  for (std::size_t i = 0; i < size(); ++i) {
    // A zero mass diagonal gives an infinite ratio, which is taken as the largest, or a NaN, which
    // is skipped.
    const double r = stiffness_.diagonal(i) / mass_diagonal_[i];
    if (r > largest) largest = r;  // NaN compares false and is skipped
  }
  return largest;
}

void SkylinePencil::apply_stiffness(const ConstBlockRef& x, BlockRef y) const {
  skyline_matvec(stiffness_, x, y);
}

void SkylinePencil::apply_mass(const ConstBlockRef& x, BlockRef y) const {
  sparse_product(mass_, x, y);
}

void SkylinePencil::solve_shifted(BlockRef x, BlockRef z) const {
  // The forward sweep overwrites x with w, so x does not keep its input after the call.
  triangular_solve(lower_, inverse_pivots_, true, x, x);   // L w = x
  triangular_solve(upper_, inverse_pivots_, false, x, z);  // Lᵀ z = w
}

}  // namespace vibrel
