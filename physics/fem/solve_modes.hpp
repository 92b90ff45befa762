#pragma once
// The natural modes of a wire: frames, assembly under the end conditions,
// shifted subspace iteration, then frequencies, shapes in global axes and
// families. Equal models give equal solutions bit for bit.
#include "base/result.hpp"
#include "physics/fem/fe_failure.hpp"
#include "physics/fem/fe_model.hpp"
#include "physics/fem/fe_solution.hpp"

#include <cstddef>

namespace vibrel {

// The min(nmodes, free degrees of freedom − rigid modes) lowest modes, the
// rigid-body modes of a ring or a free-free wire left out; or why there are
// none: a material no elastic solid has, a shifted stiffness that cannot be
// factorised, or an iteration that fails.
Result<FeSolution, FeFailure> solve_modes(const FeModel& model, std::size_t nmodes);

}  // namespace vibrel
