#pragma once
// Butterworth high-pass and low-pass filters for 48000 Hz signals, as
// cascades of second-order sections designed with the bilinear transform
// (the biquads of R. Bristow-Johnson's "Audio EQ Cookbook"), so the gain at
// the cut-off is exactly -3.01 dB.
#include <span>
#include <vector>

#include "physics/model/sound/filters.hpp"

namespace vibrel {

enum class FilterKind { HighPass, LowPass };

// Quality factors of the sections for an order: the pole pairs of the
// Butterworth polynomial of order M = 2 floor(n / 2) (orders 0 and 1 act as 2),
// Q_j = 1 / (2 sin((2j + 1) pi / (2M))), j = 0 .. M/2 - 1.
std::vector<double> butterworth_q(std::uint64_t order);

// Filters `signal` (48000 Hz) in place, section after section, each over the
// whole signal from a zero state. A cut-off outside 0.48 Hz .. 23952 Hz acts
// as the nearer bound.
void apply_butterworth(std::span<double> signal, FilterKind kind, const Filter& filter);

}  // namespace vibrel
