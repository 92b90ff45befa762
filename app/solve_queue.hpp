#pragma once
// The finite-element job and its last result, shared by the requests and the
// "fe-solver" thread. Requests queue the latest parameters under their
// finite-element key; the worker solves a key once it has rested for 250 ms
// (at once while no solution is held), so a slider drag solves only where it
// stops. A failed solve is not retried until the key changes.
//
// Generic over the parameter and solution records so that the rules can be
// exercised with a fake solver.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace vibrel {

template <class Params, class Solution>
class SolveQueue {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds rest{250};

  // What a request sees, read in one locked section: the solution and the
  // generation always belong together.
  struct Held {
    std::shared_ptr<const Solution> solved;
    bool solving = false;  // a job is pending after the request
    std::uint64_t generation = 0;
    bool for_request = false;  // `solved` was solved for the request's own key
  };

  // Records `params` under `key` (none: the geometry is invalid and the job
  // stays as it is) and returns the solution held now.
  Held request(const Params& params, const std::optional<std::string>& key) {
    std::lock_guard lock(mutex_);
    if (key) {
      if (*key == solved_key_) {
        job_.reset();
      } else if (!job_ || job_->key != *key) {
        job_ = Job{params, *key, Clock::now()};
        wake_.notify_all();
      } else {
        job_->params = params;
      }
    }
    return Held{solved_, job_.has_value(), generation_, solved_ && key && *key == solved_key_};
  }

  Held held() const {
    std::lock_guard lock(mutex_);
    return Held{solved_, job_.has_value(), generation_};
  }

  // Runs `fn` with the solution and generation held, while the worker cannot
  // store a new one (for work that must not see two solutions).
  template <class Fn>
  auto with_held(Fn&& fn) const {
    std::lock_guard lock(mutex_);
    return fn(Held{solved_, job_.has_value(), generation_});
  }

  using Solve = std::function<std::shared_ptr<const Solution>(const Params&)>;
  // Called with the new generation while the lock is held: it must only post.
  using Announce = std::function<void(std::uint64_t)>;

  // The body of the worker thread; never returns.
  [[noreturn]] void run_worker(const Solve& solve, const Announce& announce) {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return job_.has_value(); });
      const auto age = Clock::now() - job_->queued;
      if (solved_ && age < rest) {
        wake_.wait_for(lock, rest - age);
        continue;  // the job may have been replaced or removed meanwhile
      }
      const std::string key = job_->key;
      const Params params = job_->params;
      lock.unlock();
      std::shared_ptr<const Solution> solution = solve(params);
      lock.lock();
      solved_ = std::move(solution);
      solved_key_ = key;
      ++generation_;
      if (job_ && job_->key == key) job_.reset();
      announce(generation_);
    }
  }

 private:
  struct Job {
    Params params;
    std::string key;
    Clock::time_point queued;  // when `key` was set
  };

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<Job> job_;
  std::string solved_key_;
  std::shared_ptr<const Solution> solved_;
  std::uint64_t generation_ = 0;
};

}  // namespace vibrel
