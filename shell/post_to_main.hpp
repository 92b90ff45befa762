#pragma once
// Runs a task on the GLib main loop, from any thread. The task is queued,
// never run inline, so a caller holding a lock cannot deadlock on it.
#include <functional>

namespace vibrel {

void post_to_main(std::function<void()> task);

}  // namespace vibrel
