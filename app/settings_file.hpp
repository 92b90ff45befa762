#pragma once
// Settings files: the whole `Params` record wrapped in a record that says what
// the file is, written indented; read back from such a file or from a
// report's JSON summary, which keeps the record under the same key.

#include <cstddef>
#include <filesystem>
#include <string>

#include "base/result.hpp"
#include "physics/model/params.hpp"

namespace vibrel {

// A settings file is a few kilobytes; a larger one is refused unread, so that
// a file chosen by mistake never fills the memory.
inline constexpr std::size_t kMaxSettingsFileBytes = 16 * 1024 * 1024;

// The file's text: two spaces per level, one member per line, no final line end.
std::string settings_file_text(const Params& p);

// The record of a settings file or a report summary, with the sizes that
// drive memory and time checked as the page's own requests are; or why not,
// in a message that starts with the file's name.
Result<Params> read_settings_file(const std::filesystem::path& path);

}  // namespace vibrel
