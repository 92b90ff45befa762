#pragma once
// Decodes the `params` argument of a command: the record by field name or by
// position, then the sizes that drive memory and time, which a settings file
// could otherwise set without bound.

#include <nlohmann/json_fwd.hpp>

#include <algorithm>
#include <cstdint>

#include "base/result.hpp"
#include "physics/model/params.hpp"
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
// The points of an imported section: no more than the finest outline the
// program builds itself. An update writes the milled outline of every element
// the cutter reaches, some 40 bytes a point: with as many elements as the
// solver takes, a cut along the whole wire writes about 22 MB at this bound,
// and the whole reply stays under 50 MB. A convex section imported from a
// solid has its arcs drawn every 3 degrees, 120 points for a full turn, and a
// point for each straight edge.
inline constexpr std::size_t kArgMaxOutlinePoints = kMaxRegularSides;

// The record, or the decoder's message or the French text of the first size
// out of bounds. The lists of points are counted before they are read.
Result<Params> decode_params_arg(const nlohmann::json& value);

}  // namespace vibrel
