/*
 * Gives beta*L per mode: handbook tables for the first six modes of three fixations, closed forms
 * otherwise.
 */
#include "physics/beam/beta_l.hpp"

#include <array>
#include <numbers>

namespace vibrel {

namespace {

// The handbook roots of modes 1 to 6, used exactly as written so that results
// agree with tables computed from them.
constexpr std::array<double, 6> kClampedFree{1.8751, 4.69409, 7.85476, 10.99554, 14.13717, 17.27876};
constexpr std::array<double, 6> kClampedClamped{4.73004,  7.8532,   10.99561,
                                                14.13717, 17.27876, 20.42035};
constexpr std::array<double, 6> kClampedPinned{3.9266,   7.06858,  10.21018,
                                               13.35177, 16.49336, 19.63495};

}  // namespace

double beta_l(Fixation f, std::size_t k) {
  const double n = static_cast<double>(k + 1);
  // Example: ClampedFree k = 6 has n = 7 and gives 13 pi / 2, about 20.42.
  const bool tabulated = k < 6;
  switch (f) {
    case Fixation::ClampedFree: return tabulated ? kClampedFree[k] : (2 * n - 1) * std::numbers::pi / 2;
    case Fixation::ClampedClamped:
    // Free-free shares the clamped-clamped roots, since both solve cos b cosh b = 1.
    case Fixation::FreeFree: return tabulated ? kClampedClamped[k] : (2 * n + 1) * std::numbers::pi / 2;
    case Fixation::ClampedPinned: return tabulated ? kClampedPinned[k] : (4 * n + 1) * std::numbers::pi / 4;
    case Fixation::PinnedPinned: return n * std::numbers::pi;
  }
  // Reached only for a value outside the listed enumerators.
  return n * std::numbers::pi;
}

}  // namespace vibrel
