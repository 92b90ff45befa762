// The worker's rules as the page sees them through the dispatcher.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/commands.hpp"
#include "app/host_test_support.hpp"
#include "app/model_for_params.hpp"

namespace vibrel {
namespace {

using namespace std::chrono_literals;
using testing::TestHost;

// Sends a command, expects an ok answer and parses its body, so a "null" reply compares equal to
// nullptr.
nlohmann::json call_json(TestHost& host, const std::string& command, const nlohmann::json& args) {
  auto answer = host.call_with(command, args);
  EXPECT_TRUE(answer.ok()) << command << ": " << answer.body.data;
  return nlohmann::json::parse(answer.body.data);
}

TEST(FeWorker, FirstUpdateSolvesThenModesGeometryAndMotionFollow) {
  std::atomic<int> solves{0};
  TestHost host([&](const Params& p) {
    ++solves;
    return solve_params(p);
  });
  // Before any update there is no solution, so geometry and motion both reply null.
  EXPECT_EQ(call_json(host, "fe_geometry", nlohmann::json::object()), nullptr);
  EXPECT_EQ(call_json(host, "motion", {{"params", nlohmann::json::object()}, {"have", ""}}), nullptr);
  // The first update starts a solve and answers at once, with generation 0 and no modes.
  auto first = host.update_reply(nlohmann::json::object());
  EXPECT_TRUE(first["fe"].empty());
  EXPECT_EQ(first["fe_generation"], 0);
  ASSERT_TRUE(host.wait_solved(1));
  auto second = host.update_reply(nlohmann::json::object());
  EXPECT_EQ(second["fe_generation"], 1);
  EXPECT_FALSE(second["solving"]);
  ASSERT_FALSE(second["fe"].empty());
  auto geometry = call_json(host, "fe_geometry", nlohmann::json::object());
  EXPECT_EQ(geometry["generation"], 1);
  // The default wire has 96 elements and open ends, so it has 97 nodes.
  ASSERT_EQ(geometry["nodes"].size(), 97u);  // 96 elements, open wire
  EXPECT_EQ(geometry["frames"].size(), 96u);
  ASSERT_EQ(geometry["shapes"].size(), second["fe"].size());
  // Each mode shape holds six values per node, which is 6 × 97 = 582 numbers.
  EXPECT_EQ(geometry["shapes"][0].size(), 6u * 97u);
  auto motion = call_json(host, "motion", {{"params", nlohmann::json::object()}, {"have", ""}});
  ASSERT_TRUE(motion.is_object());
  EXPECT_EQ(motion["coeffs"].size(), second["fe"].size());
  EXPECT_TRUE(motion["key"].get<std::string>().starts_with("1["));
  // A request carrying the key already held is answered with null.
  EXPECT_EQ(call_json(host, "motion", {{"params", nlohmann::json::object()}, {"have", motion["key"]}}), nullptr);
  // The same request again from the cache; a change of the motion's inputs
  // changes the key, a display setting does not.
  EXPECT_EQ(call_json(host, "motion", {{"params", nlohmann::json::object()}, {"have", ""}}), motion);
  // Gain is a display setting: the key stays the same and the reply is null, while a change of
  // observe_pos gives a new key.
  EXPECT_EQ(call_json(host, "motion", {{"params", {{"gain", 3}}}, {"have", motion["key"]}}), nullptr);
  auto moved = call_json(host, "motion", {{"params", {{"observe_pos", 0.5}}}, {"have", motion["key"]}});
  ASSERT_TRUE(moved.is_object());
  EXPECT_NE(moved["key"], motion["key"]);
  // All of these requests are served from the single solve.
  EXPECT_EQ(solves.load(), 1);
}

TEST(FeWorker, FailedSolveGivesNullGeometryAndIsNotRetried) {
  std::atomic<int> solves{0};
  TestHost host([&](const Params&) {
    ++solves;
    return std::shared_ptr<const FeSolution>();
  });
  host.update_reply(nlohmann::json::object());
  ASSERT_TRUE(host.wait_solved(1));
  auto again = host.update_reply(nlohmann::json::object());
  EXPECT_FALSE(again["solving"]);
  EXPECT_TRUE(again["fe"].empty());
  EXPECT_EQ(call_json(host, "fe_geometry", nlohmann::json::object()), nullptr);
  // The wait gives a retry time to happen, and the count shows that none did.
  std::this_thread::sleep_for(400ms);
  EXPECT_EQ(solves.load(), 1);
}

TEST(FeWorker, InvalidSectionQueuesNothing) {
  std::atomic<int> solves{0};
  TestHost host([&](const Params& p) {
    ++solves;
    return solve_params(p);
  });
  // The sides 1, 1 and 5 make no triangle, so no solve is queued.
  auto r = host.update_reply({{"shape", "Triangle"}, {"tri", {1.0, 1.0, 5.0}}});
  EXPECT_FALSE(r["solving"]);
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(solves.load(), 0);
}

}  // namespace
}  // namespace vibrel
