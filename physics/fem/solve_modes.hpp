#pragma once
// The natural modes of a wire: frames, assembly under the end conditions,
// shifted subspace iteration, then frequencies, shapes in global axes and
// families. Equal models give equal solutions bit for bit.
#include "physics/fem/element_frames.hpp"
#include "physics/fem/fe_failure.hpp"
#include "physics/fem/families.hpp"
#include "physics/fem/fe_model.hpp"
#include "physics/model/result.hpp"

#include <array>
#include <cstddef>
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

// The min(nmodes, free degrees of freedom − rigid modes) lowest modes, the
// rigid-body modes of a ring or a free-free wire left out; or why there are
// none: a material no elastic solid has, a shifted stiffness that cannot be
// factorised, or an iteration that fails.
Result<FeSolution, FeFailure> solve_modes(const FeModel& model, std::size_t nmodes);

}  // namespace vibrel
