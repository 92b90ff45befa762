#include "app/ask_file.hpp"

#include <mutex>

namespace vibrel {

std::optional<std::filesystem::path> ask_file(shell::Shell& shell, App& app, shell::FileDialog dialog) {
  {
    std::lock_guard lock(app.last_dir_mutex);
    dialog.start_folder = app.last_dir;
  }
  std::optional<std::filesystem::path> chosen = shell.ask_path(dialog);
  if (!chosen) return std::nullopt;
  std::filesystem::path folder = chosen->parent_path();
  std::lock_guard lock(app.last_dir_mutex);
  app.last_dir = folder.empty() ? std::nullopt : std::optional(std::move(folder));
  return chosen;
}

}  // namespace vibrel
