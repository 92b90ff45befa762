/*
 * Checks that window_icons returns square icons with alpha, ordered 32, 128 and 256 pixels, then
 * frees the list as the header requires.
 */
#include "shell/window_icons.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace vibrel::shell {
namespace {

TEST(WindowIcons, TheMarkAt32And128And256PixelsSquareWithAlpha) {
  GList* icons = window_icons();
  std::vector<int> sizes;
  for (GList* i = icons; i; i = i->next) {
    auto* icon = GDK_PIXBUF(i->data);
    EXPECT_EQ(gdk_pixbuf_get_width(icon), gdk_pixbuf_get_height(icon));
    EXPECT_TRUE(gdk_pixbuf_get_has_alpha(icon));
    sizes.push_back(gdk_pixbuf_get_width(icon));
  }
  g_list_free_full(icons, g_object_unref);
  EXPECT_EQ(sizes, (std::vector<int>{32, 128, 256}));
}

}  // namespace
}  // namespace vibrel::shell
