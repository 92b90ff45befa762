#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/host_test_support.hpp"
#include "app/model_for_params.hpp"

namespace vibrel {
namespace {

using json = nlohmann::json;
using testing::TestHost;

// The motion's key writes its numbers exactly, however small: the smallest
// normal and subnormal values make keys like any other, never an internal
// fault, and no two of them share a key.
TEST(Motion, TinyNumbersMakeKeysOfTheirOwn) {
  TestHost host([](const Params& p) { return solve_params(p); });
  host.update(json::object());
  ASSERT_TRUE(host.wait_solved(1));
  std::set<std::string> keys;
  for (const char* field : {"impulse_mns", "observe_pos", "sound_seconds"}) {
    for (double tiny : {2.2250738585072014e-308, 2.2250738585072009e-308, 4.9406564584124654e-324}) {
      const auto reply = host.call_with("motion", json{{"params", {{field, tiny}}}, {"have", ""}});
      ASSERT_TRUE(reply.ok()) << field << " " << tiny << ": " << reply.body.data;
      keys.insert(json::parse(reply.body.data)["key"].get<std::string>());
    }
  }
  EXPECT_EQ(keys.size(), 9u);
}

}  // namespace
}  // namespace vibrel
