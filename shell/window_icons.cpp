#include "shell/window_icons.hpp"

#include <gio/gio.h>

#include <string>

extern "C" void vibrel_icons_register_resource();

namespace vibrel::shell {

GList* window_icons() {
  // Registered on first use: the resource lives in a static library, where a
  // registration at load time would be dropped with its unreferenced object.
  static const bool registered = (vibrel_icons_register_resource(), true);
  (void)registered;
  GList* icons = nullptr;
  for (const char* name : {"32x32.png", "128x128.png", "128x128@2x.png"}) {
    std::string path = std::string("/vibrel/icons/") + name;
    if (GdkPixbuf* icon = gdk_pixbuf_new_from_resource(path.c_str(), nullptr)) icons = g_list_append(icons, icon);
  }
  return icons;
}

}  // namespace vibrel::shell
