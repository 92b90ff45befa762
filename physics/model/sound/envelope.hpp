#pragma once
// The waveform outline of a sound: the lowest and highest sample of each of
// a number of equal slices, for drawing a long sound as a band.
#include <span>
#include <vector>

namespace vibrel {

struct WavePoint {
  double t_s;
  double value;
  bool operator==(const WavePoint&) const = default;
};

// Slices of max(1, floor(N / slices)) samples from the start, the last one
// holding what remains; per slice (t, lowest) then (t, highest), t its start
// time for a sound of `seconds`. NaN samples are skipped; a slice of NaN
// alone reads 0. A slice count of 0 acts as 1.
std::vector<WavePoint> signal_envelope(std::span<const float> samples, double seconds, std::size_t slices);

}  // namespace vibrel
