/*
 * Runs each part on the calling thread in index order; a part that throws stops the rest.
 */
#include "base/run_parts.hpp"

namespace vibrel {

void run_parts_in_turn(std::size_t count, const Part& part) {
  for (std::size_t i = 0; i < count; ++i) part(i);
}

}  // namespace vibrel
