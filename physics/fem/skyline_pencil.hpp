#pragma once
// The pencil (K, M) of a restrained wire over its free degrees of freedom,
// built from skylines, with the factor of the shifted matrix S = K + σM. The
// mass and the factor, which every iteration applies, are also kept row by
// row for the block kernels of sparse_rows.
#include "physics/fem/skyline.hpp"
#include "physics/fem/sparse_rows.hpp"
#include "physics/fem/subspace_eigenpairs.hpp"

#include <vector>

namespace vibrel {

class SkylinePencil final : public ShiftedPencil {
 public:
  // `shifted_factor` is skyline_factor(K + σM) over the same rows.
  SkylinePencil(Skyline stiffness, const Skyline& mass, const Skyline& shifted_factor,
                double sigma);

  std::size_t size() const override { return stiffness_.size(); }
  double shift() const override { return sigma_; }
  double largest_diagonal_ratio() const override;
  void apply_stiffness(const ConstBlockRef& x, BlockRef y) const override;
  void apply_mass(const ConstBlockRef& x, BlockRef y) const override;
  void solve_shifted(BlockRef x, BlockRef z) const override;

 private:
  Skyline stiffness_;
  std::vector<double> mass_diagonal_;
  SparseRows mass_;
  SparseRows lower_, upper_;             // L and Lᵀ without their diagonal
  std::vector<double> inverse_pivots_;  // 1 / L_ii
  double sigma_;
};

}  // namespace vibrel
