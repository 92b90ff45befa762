#pragma once
// The pencil (K, M) of a restrained wire over its free degrees of freedom,
// held as skylines, with the factor of the shifted matrix S = K + σM.
#include "physics/fem/skyline.hpp"
#include "physics/fem/subspace_eigenpairs.hpp"

namespace vibrel {

class SkylinePencil final : public ShiftedPencil {
 public:
  // `shifted_factor` is skyline_factor(K + σM) over the same rows.
  SkylinePencil(Skyline stiffness, Skyline mass, Skyline shifted_factor, double sigma);

  std::size_t size() const override { return stiffness_.size(); }
  double shift() const override { return sigma_; }
  double largest_diagonal_ratio() const override;
  void apply_stiffness(const Block& x, Block& y) const override;
  void apply_mass(const Block& x, Block& y) const override;
  void solve_shifted(Block& x) const override;

 private:
  Skyline stiffness_, mass_, factor_;
  double sigma_;
};

}  // namespace vibrel
