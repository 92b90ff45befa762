#include "app/note_text.hpp"

#include <fmt/format.h>

#include "physics/model/labels.hpp"

namespace vibrel {

std::string note_text(double freq_hz) {
  const NoteName note = note_name(freq_hz);
  return fmt::format("{} {:+.0f} ct", note.name, note.cents);
}

}  // namespace vibrel
