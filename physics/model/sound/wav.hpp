#pragma once
// The image of a 16-bit mono PCM WAV file at 48000 Hz, built in memory; the
// caller writes it to disk unchanged.
#include <cstdint>
#include <span>
#include <vector>

namespace vibrel {

// samples: 32-bit floats at 48000 Hz, nominally in -1 .. 1. Each is limited to
// -1 .. 1, scaled by 32767 and rounded half away from zero (so -1 gives -32767,
// never -32768); a NaN gives 0. The result is 44 + 2 N bytes, little-endian.
// The size fields wrap as 32-bit values for sounds beyond what RIFF can hold.
std::vector<std::uint8_t> wav_bytes(std::span<const float> samples);

}  // namespace vibrel
