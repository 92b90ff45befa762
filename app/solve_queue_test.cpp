/*
 * Tests SolveQueue's timing rules against a fake solver running on a detached worker thread.
 * Rig::start gives the worker two callbacks: one logs each solve's key, tag and start time under
 * the rig's own mutex, and the other logs each announced generation. Tests block on the rig's
 * condition variable, with a time limit, until enough solves or a given generation appear. The 250
 * ms rest is checked between margins measured from the moment a request was made.
 */
#include "app/solve_queue.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace vibrel {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct FakeParams {
  std::string key;
  int tag = 0;
};
struct FakeSolution {
  int tag;
};

// A worker over a fake solver that records what it solved and when; a key
// starting with "fail" makes the solve fail.
struct Rig {
  struct Solve {
    std::string key;
    int tag;
    Clock::time_point at;
  };
  // The queue lives inside the shared Rig. The detached thread's copy of the shared_ptr keeps it
  // alive after the test ends, because run_worker never returns.
  SolveQueue<FakeParams, FakeSolution> queue;
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<Solve> solves;
  std::vector<std::uint64_t> announced;
  std::chrono::milliseconds solve_time{0};

  static std::shared_ptr<Rig> start(std::chrono::milliseconds solve_time = 0ms) {
    auto rig = std::make_shared<Rig>();
    rig->solve_time = solve_time;
    // The rig is captured by value so the worker owns a reference to it; the callbacks reach it
    // through that copy.
    std::thread([rig] {
      rig->queue.run_worker(
          [&r = *rig](const FakeParams& p) -> std::shared_ptr<const FakeSolution> {
            {
              std::lock_guard lock(r.mutex);
              // This is logged before the sleep, so `at` is when the solve began, and
              // wait_solves_started can see a solve that is still running.
              r.solves.push_back({p.key, p.tag, Clock::now()});
              r.changed.notify_all();
            }
            std::this_thread::sleep_for(r.solve_time);
            // The queue stores a null result as the held solution, so solved_ becomes empty while
            // the generation still advances.
            if (p.key.starts_with("fail")) return nullptr;
            return std::make_shared<FakeSolution>(FakeSolution{p.tag});
          },
          [&r = *rig](std::uint64_t generation) {
            std::lock_guard lock(r.mutex);
            r.announced.push_back(generation);
            r.changed.notify_all();
          });
    }).detach();
    return rig;
  }

  // The time is read before the call: the queue stamps the request inside
  // it, and a later reading would make its 250 ms look a little short.
  Rig::Solve request(const std::string& key, int tag) {
    const auto at = Clock::now();
    queue.request(FakeParams{key, tag}, key);
    return {key, tag, at};
  }

  bool wait_generation(std::uint64_t generation, std::chrono::milliseconds limit = 3000ms) {
    std::unique_lock lock(mutex);
    // This compares against the last announced generation, since generations only grow. It returns
    // false if the limit passes first.
    return changed.wait_for(lock, limit, [&] { return !announced.empty() && announced.back() >= generation; });
  }

  bool wait_solves_started(std::size_t count, std::chrono::milliseconds limit = 3000ms) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, limit, [&] { return solves.size() >= count; });
  }

  std::size_t solve_count() {
    std::lock_guard lock(mutex);
    return solves.size();
  }
};

TEST(SolveQueue, FirstRequestIsSolvedAtOnceAndAnnounced) {
  auto rig = Rig::start();
  auto held = rig->queue.request(FakeParams{"a", 1}, std::string("a"));
  EXPECT_FALSE(held.solved);
  EXPECT_EQ(held.generation, 0u);
  // The limit is below the 250 ms rest, so passing shows that the first solve skipped the wait.
  ASSERT_TRUE(rig->wait_generation(1, 200ms));  // no 250 ms wait without a solution
  auto after = rig->queue.request(FakeParams{"a", 2}, std::string("a"));
  ASSERT_TRUE(after.solved);
  EXPECT_EQ(after.solved->tag, 1);
  EXPECT_EQ(after.generation, 1u);
  EXPECT_FALSE(after.solving);
  // Whether what is held was solved for the request itself.
  EXPECT_FALSE(held.for_request);
  EXPECT_TRUE(after.for_request);
  EXPECT_FALSE(rig->queue.request(FakeParams{"b", 3}, std::string("b")).for_request);
  EXPECT_FALSE(rig->queue.request(FakeParams{"?", 4}, std::nullopt).for_request);
}

TEST(SolveQueue, SameNewKeyTwiceSolvesOnceWithTheLatestParamsAfterRest) {
  auto rig = Rig::start();
  rig->request("a", 1);
  ASSERT_TRUE(rig->wait_generation(1));
  auto first = rig->request("b", 2);
  std::this_thread::sleep_for(200ms);
  // The same pending key only replaces the params and keeps the queued time, so the solve uses tag
  // 3 and still starts 250 ms after the first "b" request.
  auto held = rig->queue.request(FakeParams{"b", 3}, std::string("b"));
  EXPECT_TRUE(held.solving);
  ASSERT_TRUE(rig->wait_generation(2));
  // This leaves time for any further solve to be logged, so a count of 2 means "b" was solved
  // once.
  std::this_thread::sleep_for(300ms);
  std::lock_guard lock(rig->mutex);
  ASSERT_EQ(rig->solves.size(), 2u);
  EXPECT_EQ(rig->solves[1].tag, 3);
  EXPECT_GE(rig->solves[1].at - first.at, 250ms);  // measured from the first request with that key
  EXPECT_LT(rig->solves[1].at - first.at, 400ms);
}

TEST(SolveQueue, RevertingToTheSolvedKeyCancelsThePendingJob) {
  auto rig = Rig::start();
  rig->request("a", 1);
  ASSERT_TRUE(rig->wait_generation(1));
  rig->request("b", 2);
  std::this_thread::sleep_for(50ms);
  // Going back to the solved key "a" drops the pending "b" job, so nothing is solved and
  // generation 2 never comes.
  auto held = rig->queue.request(FakeParams{"a", 3}, std::string("a"));
  EXPECT_FALSE(held.solving);
  EXPECT_FALSE(rig->wait_generation(2, 500ms));
  EXPECT_EQ(rig->solve_count(), 1u);
}

TEST(SolveQueue, FailedSolveIsNotRetriedForItsKey) {
  auto rig = Rig::start();
  rig->request("a", 1);
  ASSERT_TRUE(rig->wait_generation(1));
  rig->request("fail", 2);
  ASSERT_TRUE(rig->wait_generation(2));
  // After the failure the solved key is "fail", so asking for it again clears the job instead of
  // queuing one.
  auto held = rig->queue.request(FakeParams{"fail", 3}, std::string("fail"));
  EXPECT_FALSE(held.solved);  // a failed solve stores none
  EXPECT_FALSE(held.for_request);
  EXPECT_FALSE(held.solving);
  EXPECT_EQ(held.generation, 2u);
  EXPECT_FALSE(rig->wait_generation(3, 400ms));
  // With no solution held, the next key is solved without the rest.
  auto next = rig->request("c", 4);
  ASSERT_TRUE(rig->wait_generation(3, 200ms));
  std::lock_guard lock(rig->mutex);
  EXPECT_LT(rig->solves.back().at - next.at, 200ms);
}

TEST(SolveQueue, KeyChangeDuringSolveStaysPendingAndInvalidKeyChangesNothing) {
  // Each fake solve sleeps 150 ms, so "b" can be requested while "a" is still being solved.
  auto rig = Rig::start(150ms);
  rig->request("a", 1);
  ASSERT_TRUE(rig->wait_solves_started(1));  // the solve of "a" is running
  // When the solve of "a" ends, the job's key differs from "a", so the job is kept and solved
  // after its rest.
  rig->request("b", 2);
  ASSERT_TRUE(rig->wait_generation(1));
  // A missing key leaves the pending "b" job alone, and the request still sees the solution of
  // "a".
  auto held = rig->queue.request(FakeParams{"?", 9}, std::nullopt);
  EXPECT_TRUE(held.solving);
  EXPECT_EQ(held.solved->tag, 1);
  ASSERT_TRUE(rig->wait_generation(2));
  EXPECT_EQ(rig->queue.held().solved->tag, 2);
}

}  // namespace
}  // namespace vibrel
