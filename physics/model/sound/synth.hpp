#pragma once
// The strike sound: the partials as exponentially decaying cosines at
// 48000 Hz with a 2 ms linear attack, scaled to a peak of 0.8, then shaped by
// the filters that are present and scaled to 0.8 again.
#include <span>
#include <vector>

#include "base/run_parts.hpp"
#include "physics/model/sound/filters.hpp"
#include "physics/model/sound/partial.hpp"
#include "physics/model/sound/sound_rate.hpp"

namespace vibrel {

// trunc(seconds x 48000) samples (none for a duration at most 0), mono.
// Without partials every sample is 0 and nothing is scaled. A partial whose
// decay time is 0 or not a number, or whose frequency or amplitude is not a
// number, adds nothing: every sample is a finite number. Time and memory
// grow with the duration and the filter orders; the caller bounds both.
// The sum of the partials is made of independent stretches of samples, which
// `run_parts` may spread over threads; the samples are the same either way.
std::vector<float> synth_strike(std::span<const Partial> partials, double seconds, const Filters& filters,
                                const RunParts& run_parts = run_parts_in_turn);

}  // namespace vibrel
