#pragma once
// The spectrum of the strike sound as the user interface plots it: levels in
// decibels below the strongest line, up to a little above the highest partial.
#include <optional>
#include <span>
#include <vector>

#include "base/run_parts.hpp"
#include "physics/model/sound/fft.hpp"
#include "physics/model/sound/partial.hpp"

namespace vibrel {

struct SpectrumLine {
  double freq_hz;
  double level_db;  // 0 at the strongest line, floored at -120
  bool operator==(const SpectrumLine&) const = default;
};

// Upper end of the plotted spectrum: min(1.3 fmax + 100, 20000) Hz over the
// partials' frequencies (NaN skipped); 100 Hz without partials.
double spectrum_upper_freq(std::span<const Partial> partials);

// What `sound_spectrum` reuses from one call to the next of the same caller:
// the transform's plan and the buffer it works in, both remade only when a
// sound of another length needs another transform length. A caller that
// computes many spectra keeps one; it serves one call at a time.
struct SpectrumPlan {
  std::optional<RealFftPlan> fft;
  std::vector<float> work;  // the windowed samples, then their bins
};

// Hann-windowed FFT of the 48000 Hz samples, of the smallest power-of-two
// length that holds them (at least 1024; at most 262144, later samples left
// out), bins from 0 Hz up to below `upper_hz` and at most up to 24000 Hz.
// The plan's content never changes the result. The window and the levels are
// made of independent stretches, which `run_parts` may spread over threads;
// the transform itself is one piece.
std::vector<SpectrumLine> sound_spectrum(std::span<const float> samples, double upper_hz, SpectrumPlan& plan,
                                         const RunParts& run_parts = run_parts_in_turn);

// The same with a plan made for this call alone.
std::vector<SpectrumLine> sound_spectrum(std::span<const float> samples, double upper_hz);

}  // namespace vibrel
