#include "app/note_text.hpp"

#include <cmath>

#include <fmt/format.h>

#include "physics/model/labels.hpp"

namespace vibrel {

bool audible(double freq_hz) { return freq_hz >= kLowestAudibleHz && freq_hz <= kHighestAudibleHz; }

std::string note_text(double freq_hz) {
  if (!std::isfinite(freq_hz)) return "—";
  if (!audible(freq_hz)) return "inaudible";
  const NoteName note = note_name(freq_hz);
  // Rounded first, so that a deviation just below zero reads "+0", never "-0".
  return fmt::format("{} {:+.0f} ct", note.name, std::round(note.cents) + 0.0);
}

}  // namespace vibrel
