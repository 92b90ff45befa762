#pragma once
// The asynchronous runtime of the commands: a fixed set of named threads that
// take tasks in order, and `run_detached` for work that must never occupy one
// of them: the finite-element worker, which lives as long as the process, and
// the updater's requests, which wait on the network. Threads are never
// joined: the process ends with _Exit.

#include <cstddef>
#include <functional>
#include <string>

#include "base/result.hpp"

namespace vibrel::shell {

class TaskPool {
 public:
  // Starts `threads` threads named "<name>-<n>", at the scheduler's `nice`
  // level (0 as the process, higher yields to the others); the pool lives
  // until the process ends.
  static TaskPool start(std::size_t threads, const std::string& name, int nice = 0);

  void submit(std::function<void()> task);

  std::size_t threads() const { return threads_; }

 private:
  struct Queue;
  TaskPool(Queue* queue, std::size_t threads) : queue_(queue), threads_(threads) {}
  Queue* queue_;
  std::size_t threads_;
};

// Starts one named thread of its own for `task` and does not wait for it.
// Fails with the system's error text when the thread cannot be created.
Result<void> run_detached(const std::string& name, std::function<void()> task);

}  // namespace vibrel::shell
