/*
 * Maps a family to its label by enum order; at() throws std::out_of_range beyond the six values.
 */
#include "physics/fem/family.hpp"

#include <array>

namespace vibrel {

std::string_view family_label(Family f) {
  static constexpr std::array<std::string_view, 6> labels{"axe 1", "axe 2", "torsion",
                                                          "traction", "plan xy", "selon z"};
  return labels.at(static_cast<std::size_t>(f));
}

}  // namespace vibrel
