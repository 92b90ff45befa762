#include "app/pool_parts.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

namespace vibrel {

namespace {

// Shared by the caller and its helpers; a helper that starts after every
// part was taken finds nothing to do and leaves at once.
struct Parts {
  Parts(std::size_t n, const Part& p) : count(n), part(&p) {}
  const std::size_t count;
  const Part* part;  // read only after taking a part, so while the caller waits
  std::atomic<std::size_t> next{0};
  std::mutex mutex;
  std::condition_variable finished;
  std::size_t done = 0;
  std::exception_ptr failure;

  void take_until_none_left() {
    for (std::size_t i = next++; i < count; i = next++) {
      std::exception_ptr thrown;
      try {
        (*part)(i);
      } catch (...) {
        thrown = std::current_exception();
      }
      std::lock_guard lock(mutex);
      if (thrown && !failure) failure = thrown;
      if (++done == count) finished.notify_all();
    }
  }
};

}  // namespace

RunParts pool_parts(shell::TaskPool pool) {
  return [pool](std::size_t count, const Part& part) mutable {
    if (count == 0) return;
    auto parts = std::make_shared<Parts>(count, part);
    // The calling thread is one of the pool's: the others are offered the work.
    const std::size_t others = pool.threads() > 0 ? pool.threads() - 1 : 0;
    const std::size_t helpers = std::min(count - 1, others);
    for (std::size_t h = 0; h < helpers; ++h) pool.submit([parts] { parts->take_until_none_left(); });
    parts->take_until_none_left();
    std::unique_lock lock(parts->mutex);
    parts->finished.wait(lock, [&] { return parts->done == count; });
    if (parts->failure) std::rethrow_exception(parts->failure);
  };
}

}  // namespace vibrel
