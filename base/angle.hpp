#pragma once
// The turn and the degree, once for the whole program: settings, files and
// replies give angles in degrees, the physics works in radians. π itself is
// std::numbers::pi, the 64-bit value 3.141592653589793.
#include <numbers>

namespace vibrel {

inline constexpr double kTwoPi = 2 * std::numbers::pi;        // 6.283185307179586
inline constexpr double kRadPerDeg = std::numbers::pi / 180;  // 0.017453292519943295
inline constexpr double kDegPerRad = 180 / std::numbers::pi;  // 57.29577951308232

static_assert(kTwoPi == 6.283185307179586 && kRadPerDeg == 0.017453292519943295 &&
              kDegPerRad == 57.29577951308232);

}  // namespace vibrel
