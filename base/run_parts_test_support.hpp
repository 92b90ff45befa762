#pragma once
// Ways to run independent parts other than in turn, for tests that check a
// computation gives the same result however its parts are run.
#include <thread>
#include <vector>

#include "base/run_parts.hpp"

namespace vibrel {

// Last part first.
inline void run_parts_backwards(std::size_t count, const Part& part) {
  for (std::size_t i = count; i-- > 0;) part(i);
}

// Three threads at once, each taking every third part.
inline void run_parts_on_threads(std::size_t count, const Part& part) {
  std::vector<std::thread> running;
  for (std::size_t t = 0; t < 3; ++t)
    running.emplace_back([&, t] {
      for (std::size_t i = t; i < count; i += 3) part(i);
    });
  for (std::thread& thread : running) thread.join();
}

}  // namespace vibrel
