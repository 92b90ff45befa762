#pragma once
// The one shared application state. Every member that lasts between commands
// lives here, each behind its own lock; no code holds two of them at once.

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

namespace vibrel {

struct App {
  std::mutex last_dir_mutex;
  std::optional<std::filesystem::path> last_dir;  // folder of the last file-dialog choice
};

}  // namespace vibrel
