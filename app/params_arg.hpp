#pragma once
// Decodes the `params` argument of a command: the record by field name or by
// position, then the sizes that drive memory and time, which a settings file
// could otherwise set without bound.

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>

#include "physics/model/params.hpp"
#include "physics/model/result.hpp"
#include "physics/model/solve_fe.hpp"
#include "physics/section/outline.hpp"
#include "physics/step/curve_joining.hpp"
#include "physics/step/solid/revolution_candidate.hpp"

namespace vibrel {

inline constexpr double kArgMaxSoundSeconds = 60;
inline constexpr std::uint64_t kArgMaxFilterOrder = 16;
inline constexpr std::uint64_t kArgMaxModes = 64;
// An imported centre line as long as either STEP import can make one.
inline constexpr std::size_t kArgMaxImportedPoints = std::max(kResampleMaxSegments, kRevolutionMaxSegments) + 1;
// A section imported from a solid has a few hundred points (its arcs drawn
// every 3 degrees). Every update writes the section once per milled element
// and the solve cuts it 16 times per element: no more points than the finest
// outline the program builds itself.
inline constexpr std::size_t kArgMaxSectionPoints = kMaxRegularSides;

// The record, or the decoder's message or the French text of the first size
// out of bounds. The lists of points are counted before they are read.
Result<Params> decode_params_arg(const nlohmann::json& value);

}  // namespace vibrel
