#include "physics/model/labels.hpp"

#include <algorithm>

#include <fmt/format.h>

namespace vibrel {

std::string mode_label(Fixation f, std::size_t k) {
  return fmt::format("{}{}", fixation_abbreviation(f), k + 1);
}

bool keep_mode(const Params& p, std::size_t n, std::size_t a) {
  const std::string label = fmt::format("{}{} · axe {}", fixation_abbreviation(p.fixation), n, a + 1);
  return std::find(p.excluded.begin(), p.excluded.end(), label) == p.excluded.end();
}

}  // namespace vibrel
