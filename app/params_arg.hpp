#pragma once
// Decodes the `params` argument of a command: the record by field name or by
// position, then the sizes that drive memory and time, which a settings file
// could otherwise set without bound.

#include <nlohmann/json.hpp>

#include <cstdint>

#include "physics/model/params.hpp"
#include "physics/model/result.hpp"
#include "physics/model/solve_fe.hpp"

namespace vibrel {

inline constexpr double kArgMaxSoundSeconds = 60;
inline constexpr std::uint64_t kArgMaxFilterOrder = 16;
inline constexpr std::uint64_t kArgMaxModes = 64;

// The record, or the decoder's message or the French text of the first size
// out of bounds.
Result<Params> decode_params_arg(const nlohmann::json& value);

}  // namespace vibrel
