#pragma once
// Dimensionless bending eigenvalues beta*L of a uniform Euler-Bernoulli beam.
#include <cstddef>

#include "physics/model/params.hpp"

namespace vibrel {

// The straight-beam analysis covers this many bending modes.
inline constexpr std::size_t kBeamModes = 12;

// beta*L of bending mode k (0 for the first) for the given ends. Modes 1 to 6
// are the tabulated roots of the characteristic equations (cos b cosh b = -1
// clamped-free, = 1 clamped-clamped and free-free, tan b = tanh b clamped-
// pinned, sin b = 0 pinned-pinned) to five or six digits; higher modes use
// their asymptotic closed forms, exact to 1e-7 from mode 7 on. FreeFree leaves
// out the two rigid-body modes.
double beta_l(Fixation f, std::size_t k);

}  // namespace vibrel
