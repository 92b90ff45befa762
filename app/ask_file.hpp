#pragma once
// A file dialog of a command: it starts in the folder of the last file-dialog
// choice of any command, and a choice becomes the next starting folder.

#include <filesystem>
#include <optional>

#include "app/app_state.hpp"
#include "shell/shell.hpp"

namespace vibrel {

// Waits for the user's answer, holding no lock meanwhile; empty when the
// dialog was cancelled, which leaves the last folder as it was. From a task
// thread only.
std::optional<std::filesystem::path> ask_file(shell::Shell& shell, App& app, shell::FileDialog dialog);
// The same for a folder dialog: the folder chosen is the next starting one.
std::optional<std::filesystem::path> ask_folder(shell::Shell& shell, App& app, shell::FileDialog dialog);

}  // namespace vibrel
