/*
 * Checks that only stored paths load, that each embedded file decodes to its recorded size, and
 * that mime types follow the suffix table.
 */
#include "shell/assets.hpp"

#include <gtest/gtest.h>

namespace vibrel::shell {
namespace {

TEST(Assets, ServesOnlyStoredPathsDecompressed) {
  auto index = load_asset("/index.html");
  ASSERT_TRUE(index);
  EXPECT_EQ(index->mime, "text/html; charset=utf-8");
  EXPECT_NE(index->bytes.find("<html"), std::string::npos);
  // The root, a relative path, a query, a parent segment, an unknown file and the empty path all
  // come back empty.
  for (const char* path : {"/", "index.html", "/index.html?x", "/../index.html", "/nope.js", ""}) {
    EXPECT_FALSE(load_asset(path)) << path;
  }
}

TEST(Assets, EveryEmbeddedFileDecodesToItsSize) {
  for (const auto& f : embedded_files()) {
    auto asset = load_asset(f.path);
    ASSERT_TRUE(asset) << f.path;
    EXPECT_EQ(asset->bytes.size(), f.size);
  }
}

TEST(Assets, MimeTypes) {
  EXPECT_EQ(mime_type("/assets/main-x.js"), "text/javascript; charset=utf-8");
  EXPECT_EQ(mime_type("/assets/a.ttf"), "font/ttf");
  EXPECT_EQ(mime_type("/figures/f.png"), "image/png");
  EXPECT_EQ(mime_type("/x.bin"), "application/octet-stream");
}

}  // namespace
}  // namespace vibrel::shell
