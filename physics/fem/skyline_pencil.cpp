#include "physics/fem/skyline_pencil.hpp"

#include <cmath>
#include <utility>

namespace vibrel {

SkylinePencil::SkylinePencil(Skyline stiffness, Skyline mass, Skyline shifted_factor, double sigma)
    : stiffness_(std::move(stiffness)),
      mass_(std::move(mass)),
      factor_(std::move(shifted_factor)),
      sigma_(sigma) {}

double SkylinePencil::largest_diagonal_ratio() const {
  double largest = 0.0;
  for (std::size_t i = 0; i < size(); ++i) {
    const double r = stiffness_.diagonal(i) / mass_.diagonal(i);
    if (r > largest) largest = r;  // NaN compares false and is skipped
  }
  return largest;
}

void SkylinePencil::apply_stiffness(const Block& x, Block& y) const {
  skyline_matvec(stiffness_, x, y);
}

void SkylinePencil::apply_mass(const Block& x, Block& y) const { skyline_matvec(mass_, x, y); }

void SkylinePencil::solve_shifted(Block& x) const { skyline_solve(factor_, x); }

}  // namespace vibrel
