#pragma once
// The program's window icons, the maker's mark at 32, 128 and 256 pixels,
// compiled into the program from config/icons/.

#include <gdk-pixbuf/gdk-pixbuf.h>

namespace vibrel::shell {

// The icons, smallest first, for gtk_window_set_default_icon_list; the caller
// frees the list with g_list_free_full(list, g_object_unref).
GList* window_icons();

}  // namespace vibrel::shell
