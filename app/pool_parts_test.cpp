#include "app/pool_parts.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace vibrel {
namespace {

using namespace std::chrono_literals;

// Runs `body` as a task of the pool, as a command runs, and waits for it.
template <class Body>
void as_task(shell::TaskPool pool, Body body) {
  std::promise<void> done;
  pool.submit([&] {
    body();
    done.set_value();
  });
  done.get_future().get();
}

// Idle threads of the pool take parts: two parts that each wait for the
// other to start can only finish together, on two threads at once.
TEST(PoolParts, IdleThreadsTakePartsAtOnce) {
  shell::TaskPool pool = shell::TaskPool::start(4, "parts-idle");
  std::mutex mutex;
  std::condition_variable started;
  int running = 0;
  std::vector<int> runs(6, 0);
  as_task(pool, [&] {
    pool_parts(pool)(runs.size(), [&](std::size_t i) {
      std::unique_lock lock(mutex);
      ++runs[i];
      if (i >= 2) return;
      ++running;
      started.notify_all();
      EXPECT_TRUE(started.wait_for(lock, 10s, [&] { return running == 2; })) << "part " << i << " ran alone";
    });
  });
  EXPECT_EQ(runs, std::vector<int>(6, 1));
}

// With every other thread busy, the caller runs every part itself instead of
// waiting for help that cannot come.
TEST(PoolParts, BusyPoolLeavesThePartsToTheCaller) {
  shell::TaskPool pool = shell::TaskPool::start(2, "parts-busy");
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<void> blocking;
  pool.submit([&blocking, released] {
    blocking.set_value();
    released.wait();
  });
  blocking.get_future().get();
  std::set<std::thread::id> threads;
  std::thread::id caller;
  int parts = 0;
  as_task(pool, [&] {
    caller = std::this_thread::get_id();
    pool_parts(pool)(5, [&](std::size_t) {
      threads.insert(std::this_thread::get_id());
      ++parts;
    });
  });
  release.set_value();
  EXPECT_EQ(parts, 5);
  EXPECT_EQ(threads, std::set<std::thread::id>{caller});
}

// A part that fails makes the whole call fail, once every part has run, and
// no part is run twice.
TEST(PoolParts, AFailedPartIsThrownAfterTheOthersRan) {
  shell::TaskPool pool = shell::TaskPool::start(3, "parts-fail");
  std::vector<std::atomic<int>> runs(7);
  std::string thrown;
  as_task(pool, [&] {
    try {
      pool_parts(pool)(runs.size(), [&](std::size_t i) {
        ++runs[i];
        if (i == 3) throw std::runtime_error("part 3");
      });
    } catch (const std::runtime_error& e) {
      thrown = e.what();
    }
  });
  EXPECT_EQ(thrown, "part 3");
  for (const auto& r : runs) EXPECT_EQ(r.load(), 1);
}

}  // namespace
}  // namespace vibrel
