// Many threads of update with the main thread serving samples and the worker
// answering: run under ThreadSanitizer, this finds races and lock-order
// faults between the tasks, the caches and the worker.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/test_host.hpp"

namespace vibrel {
namespace {

TEST(Stress, UpdatesFromManyThreadsWhileTheMainThreadSynthesises) {
  testing::TestHost host;
  std::atomic<bool> stop{false};
  std::vector<std::thread> clients;
  for (int c = 0; c < 6; ++c) {
    clients.emplace_back([&, c] {
      for (int i = 0; i < 8; ++i) {
        nlohmann::json params{{"length_mm", 80 + (c * 8 + i) % 5}, {"sound_seconds", 0.1 + 0.05 * (i % 3)}};
        if (c % 2) params["form"] = "Arc";
        auto r = host.update(params);
        EXPECT_TRUE(r.ok()) << r.body.data;
      }
    });
  }
  std::thread main_thread([&] {
    while (!stop) {
      auto bytes = host.call("samples");
      // Whatever update came last, its samples are whole floats of one sound.
      EXPECT_EQ(bytes.body.data.size() % 4, 0u);
    }
  });
  for (auto& t : clients) t.join();
  stop = true;
  main_thread.join();
}

}  // namespace
}  // namespace vibrel
