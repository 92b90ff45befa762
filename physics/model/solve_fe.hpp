#pragma once
// The finite-element solve of a vibrel's settings, and the key that tells
// when it must be solved again.
#include "base/result.hpp"
#include "physics/fem/fe_failure.hpp"
#include "physics/fem/fe_solution.hpp"
#include "physics/model/model.hpp"
#include "physics/model/params.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace vibrel {

// Meshes finer than this are refused: far beyond any useful resolution (the
// settings offer 16 to 480 elements), and a settings file must not be able to
// ask for a solve that exhausts memory.
inline constexpr std::uint64_t kMaxFeElements = 2000;

// The modes of `model` (built from `p`): `fe_elements` elements along the
// centre line, the milled element sections of a curved wire with a cut, and
// 2 × `modes` + 8 modes asked for. Or why there are none: the mesh is refused
// when the centre line or the section is invalid or `fe_elements` is 0 or
// above kMaxFeElements; otherwise the solver's own reason.
Result<FeSolution, FeFailure> solve_fe(const Params& p, const Model& model);

// Every input of solve_fe as one text: equal keys give equal solutions. None
// exactly when solve_fe would not solve for lack of a valid model or mesh.
std::optional<std::string> fe_cache_key(const Params& p, const Model& model);

}  // namespace vibrel
