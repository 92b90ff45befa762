#pragma once
// The milling searches are priced in finite-element solves. A caller that
// wants to know how many a search ran passes a tally of its own; the library
// keeps no count of its own between calls. The same tally lets a caller that
// no longer waits for the answer stop the search between two solves.
#include <atomic>
#include <cstddef>

namespace vibrel {

struct SolveTally {
  std::size_t solves = 0;  // finite-element solves started, failed ones included
  // Set by another thread once nobody waits for the search's answer: no
  // further solve starts, and the search ends with kSearchAbandoned.
  const std::atomic<bool>* abandoned = nullptr;
};

inline constexpr const char* kSearchAbandoned = "recherche abandonnée";

// Records one solve on the caller's tally, if it passed one. False, without
// counting, once the caller has abandoned the search: the solve must not run.
inline bool start_solve(SolveTally* tally) {
  if (tally == nullptr) return true;
  if (tally->abandoned != nullptr && tally->abandoned->load(std::memory_order_relaxed)) return false;
  ++tally->solves;
  return true;
}

}  // namespace vibrel
