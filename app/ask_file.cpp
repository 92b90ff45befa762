/*
 * File and folder dialogs share one remembered starting folder, `app.last_dir`. The folder is read
 * under its lock, the dialog runs with no lock held, and the folder derived from the choice is
 * then stored under the lock again.
 */
#include "app/ask_file.hpp"

#include <mutex>

namespace vibrel {

namespace {

// Asks from the last folder and, unless cancelled, remembers `folder_of`
// the choice as the next one.
std::optional<std::filesystem::path> ask_remembering(shell::Shell& shell, App& app, shell::FileDialog dialog,
                                                     std::filesystem::path (*folder_of)(const std::filesystem::path&)) {
  {
    std::lock_guard lock(app.last_dir_mutex);
    dialog.start_folder = app.last_dir;
  }
  std::optional<std::filesystem::path> chosen = shell.ask_path(dialog);
  // A cancelled dialog or an empty path returns with `last_dir` untouched.
  if (!chosen || chosen->empty()) return std::nullopt;
  std::filesystem::path folder = folder_of(*chosen);
  std::lock_guard lock(app.last_dir_mutex);
  // An empty derived folder, such as the parent of a bare file name, clears the starting folder
  // instead of storing an empty path.
  app.last_dir = folder.empty() ? std::nullopt : std::optional(std::move(folder));
  return chosen;
}

}  // namespace

std::optional<std::filesystem::path> ask_file(shell::Shell& shell, App& app, shell::FileDialog dialog) {
  // A file's starting folder for next time is its parent.
  return ask_remembering(shell, app, std::move(dialog), [](const std::filesystem::path& file) { return file.parent_path(); });
}

std::optional<std::filesystem::path> ask_folder(shell::Shell& shell, App& app, shell::FileDialog dialog) {
  return ask_remembering(shell, app, std::move(dialog), [](const std::filesystem::path& folder) { return folder; });
}

}  // namespace vibrel
