#pragma once
// The note of a frequency as the tables show it: "la3 +0 ct".

#include <string>

namespace vibrel {

// Note name and octave of the nearest equal-tempered note (la3 = 440 Hz),
// then the deviation in cents, signed and without decimals.
std::string note_text(double freq_hz);

}  // namespace vibrel
