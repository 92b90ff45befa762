// Commands from many threads while the main thread serves its own: run under
// ThreadSanitizer, these find races and lock-order faults between the tasks,
// the caches, the worker and the commands.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <thread>

#include "app/host_test_support.hpp"
#include "app/model_for_params.hpp"

namespace vibrel {
namespace {

using namespace std::chrono_literals;
using testing::TestHost;

// Six client threads each call `client(params, round)` `rounds` times, with
// `base` settings whose length cycles through `lengths` values by round and
// thread, an arc for odd threads, while the main thread repeats `main_step`
// until every client is done.
void clients_beside_main(int rounds, int lengths, const nlohmann::json& base,
                         const std::function<void(nlohmann::json&, int)>& client,
                         const std::function<void()>& main_step) {
  constexpr int kClients = 6;
  std::atomic<bool> stop{false};
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&, c] {
      for (int i = 0; i < rounds; ++i) {
        nlohmann::json params = base;
        params["length_mm"] = 80 + (c * rounds + i) % lengths;
        if (c % 2) params["form"] = "Arc";
        client(params, i);
      }
    });
  }
  std::thread main_thread([&] {
    while (!stop) main_step();
  });
  for (auto& t : clients) t.join();
  stop = true;
  main_thread.join();
}

TEST(Stress, UpdatesFromManyThreadsWhileTheMainThreadSynthesises) {
  TestHost host;
  clients_beside_main(
      8, 5, nlohmann::json::object(),
      [&](nlohmann::json& params, int round) {
        params["sound_seconds"] = 0.1 + 0.05 * (round % 3);
        auto r = host.update(params);
        EXPECT_TRUE(r.ok()) << r.body.data;
      },
      [&] {
        auto bytes = host.call("samples");
        // Whatever update came last, its samples are whole floats of one sound.
        EXPECT_EQ(bytes.body.data.size() % 4, 0u);
      });
}

// With a milling search and the worker solving, the main thread serving
// fe_geometry as well.
TEST(Stress, CommandsFromManyThreadsWhileTheWorkerSolves) {
  TestHost host([](const Params& p) { return solve_params(p); });
  auto search = std::make_shared<std::promise<shell::ReplyBody>>();
  host.application.on_command(
      host.shell, shell::Invocation{"cut_unison",
                                    nlohmann::json{{"params", {{"form", "Arc"}, {"fe_elements", 16}, {"modes", 4}}}},
                                    "main", shell::Reply([search](shell::ReplyBody b) { search->set_value(std::move(b)); })});
  clients_beside_main(
      6, 4, {{"fe_elements", 24}, {"sound_seconds", 0.2}},
      [&](nlohmann::json& params, int) {
        host.update(params);
        host.call_with("motion", nlohmann::json{{"params", params}, {"have", ""}});
      },
      [&] {
        host.call("fe_geometry");
        host.call("samples");
      });
  auto last = host.update({{"fe_elements", 24}});
  ASSERT_TRUE(last.ok()) << last.body.data;
  EXPECT_TRUE(nlohmann::json::parse(last.body.data).is_object());
  EXPECT_EQ(search->get_future().wait_for(120s), std::future_status::ready);
}

}  // namespace
}  // namespace vibrel
