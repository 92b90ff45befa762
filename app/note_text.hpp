#pragma once
// The note of a frequency as the tables show it: "la3 +0 ct".

#include <string>

namespace vibrel {

// The range of hearing, in Hz: only a frequency inside it has a note to show.
inline constexpr double kLowestAudibleHz = 20;
inline constexpr double kHighestAudibleHz = 20000;

// Whether the frequency is a number within the range of hearing.
bool audible(double freq_hz);

// Note name and octave of the nearest equal-tempered note (la3 = 440 Hz),
// then the deviation in cents, signed and without decimals; "inaudible" for a
// finite frequency outside the range of hearing (zero and below included),
// "—" for one that is not finite.
std::string note_text(double freq_hz);

}  // namespace vibrel
