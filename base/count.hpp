#pragma once
// Conversions from floating-point settings to counts. Settings files are not
// range-checked, so every float that becomes a size, an index or a loop bound
// goes through here: it truncates toward zero and saturates, and a negative
// value or a NaN gives 0.
#include <cstddef>
#include <cstdint>

namespace vibrel {

// trunc(x) clamped to [0, limit]; NaN and negatives give 0.
std::size_t saturating_count(double x, std::size_t limit = SIZE_MAX);

}  // namespace vibrel
