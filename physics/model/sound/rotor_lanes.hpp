#pragma once
// Decaying complex exponentials are advanced by a constant complex factor
// instead of evaluating exp and cos at every sample. Eight interleaved lanes
// (samples k .. k+7, each stepped by the factor of eight samples) make
// independent chains that Eigen evaluates with vector instructions.
#include <cstddef>

#include <Eigen/Core>

namespace vibrel {

inline constexpr std::size_t kLanes = 8;
using Lanes = Eigen::Array<double, kLanes, 1>;

}  // namespace vibrel
