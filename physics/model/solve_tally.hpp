#pragma once
// The milling searches are priced in finite-element solves. A caller that
// wants to know how many a search ran passes a tally of its own; the library
// keeps no count of its own between calls.
#include <cstddef>

namespace vibrel {

struct SolveTally {
  std::size_t solves = 0;  // finite-element solves started, failed ones included
};

// Records one solve on the caller's tally, if it passed one.
inline void count_solve(SolveTally* tally) {
  if (tally != nullptr) ++tally->solves;
}

}  // namespace vibrel
