/*
 * Moves the task to the heap and gives it to a one-shot GLib idle source at high idle priority;
 * the destroy callback deletes it once the source is removed.
 */
#include "shell/post_to_main.hpp"

#include <glib.h>

namespace vibrel {

void post_to_main(std::function<void()> task) {
  auto* heap = new std::function<void()>(std::move(task));
  g_idle_add_full(
      G_PRIORITY_HIGH_IDLE,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      heap, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

}  // namespace vibrel
