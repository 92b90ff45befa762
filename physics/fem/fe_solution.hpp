#pragma once
// The natural modes of a wire as the solver gives them: plain records, free
// of the matrices that computed them, so that the back end can hold and pass
// a solution without the linear algebra.
#include "base/point3.hpp"
#include "physics/fem/element_frame.hpp"
#include "physics/fem/family.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace vibrel {

struct Mode {
  // Per node: ux, uy, uz (m) and rx, ry, rz (rad) in global axes, of the
  // mass-orthonormal eigenvector scaled by sqrt(ρ·A·L / 4) (uncut area, total
  // length), so that shapes compare across meshes and materials.
  std::vector<std::array<double, 6>> shape;
  double freq = 0;       // Hz
  double fraction = 0;   // share of the mode's kinetic energy in its family, 0 … 1
  std::uint64_t rank = 0;  // 1 for the lowest mode of its family
  Family family = Family::Axis1;
};

// Built once, then only read; the back end shares it read-only.
struct FeSolution {
  std::vector<Point3> nodes;          // metres
  std::vector<ElementFrame> frames;   // one (t, n, b) per element
  std::vector<Mode> modes;            // ascending frequency
};

}  // namespace vibrel
