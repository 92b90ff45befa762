#include "shell/render_node.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace vibrel::shell {
namespace {

// A device folder holding empty files of the given names.
struct DeviceFolder {
  explicit DeviceFolder(const std::vector<std::string>& names) {
    char pattern[] = "/tmp/vibrel-dri-XXXXXX";
    path = mkdtemp(pattern);
    for (const auto& name : names) std::ofstream(path / name).put('\0');
  }
  ~DeviceFolder() { std::filesystem::remove_all(path); }
  std::filesystem::path path;
};

TEST(RenderNode, OnlyARenderNodeCounts) {
  struct Case {
    std::vector<std::string> devices;
    bool expected;
  };
  const Case cases[] = {
      {{"card0", "renderD128"}, true},
      {{"renderD129"}, true},
      {{"card0"}, false},  // a display controller alone draws nothing for the engine
      {{"by-path"}, false},
      {{}, false},
  };
  for (const auto& c : cases) {
    DeviceFolder dri(c.devices);
    EXPECT_EQ(has_render_node(dri.path), c.expected) << ::testing::PrintToString(c.devices);
  }
}

TEST(RenderNode, AMissingFolderHoldsNone) {
  EXPECT_FALSE(has_render_node("/nonexistent/vibrel/dri"));
}

}  // namespace
}  // namespace vibrel::shell
