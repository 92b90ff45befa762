#pragma once
// The one sampling rate of every sound the program makes, filters and writes.

namespace vibrel {

inline constexpr double kSoundRate = 48000;  // samples per second

}  // namespace vibrel
