#include "app/note_text.hpp"

#include <fmt/format.h>

#include <array>
#include <cmath>

namespace vibrel {

std::string note_text(double freq_hz) {
  static constexpr std::array<const char*, 12> names{"do", "do#", "ré", "ré#", "mi", "fa",
                                                     "fa#", "sol", "sol#", "la", "la#", "si"};
  const double semitones = 12 * std::log2(freq_hz / 440);
  if (!std::isfinite(semitones)) return "—";
  const double n = std::round(semitones);  // halves away from zero
  const long long k = static_cast<long long>(n) + 9;
  const long long index = ((k % 12) + 12) % 12;
  const long long octave = static_cast<long long>(std::floor(static_cast<double>(k) / 12)) + 3;
  return fmt::format("{}{} {:+.0f} ct", names[static_cast<std::size_t>(index)], octave, (semitones - n) * 100);
}

}  // namespace vibrel
