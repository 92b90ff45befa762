#pragma once
// Files the user names in a dialog are read and written only when they are
// plain files: a pipe or a device would block a task thread until another
// program writes to it or reads from it, or would never end.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace vibrel {

// Why a path that names a pipe, a device or a socket is refused.
inline constexpr std::string_view kNotARegularFile = "pas un fichier ordinaire (tube, périphérique ou socket)";

// Why a whole file could not be read.
struct ReadFailure {
  std::string message;      // the system's message, or kNotARegularFile
  bool too_large = false;   // the file holds more than the limit; `message` is then empty
  std::uintmax_t size = 0;  // what was found of it, when too large
};

// The whole of a regular file of at most `max_bytes` bytes. Anything else is
// refused before a byte is read: a folder with the system's "Is a directory",
// another kind of file with kNotARegularFile; a larger file before it is read
// when its size is known, else as soon as the limit is passed.
Result<std::string, ReadFailure> read_regular_file(const std::filesystem::path& path, std::uintmax_t max_bytes);

// The name a message gives a file the user chose: the path's last component,
// each byte that starts no valid UTF-8 sequence replaced by U+FFFD.
std::string shown_file_name(const std::filesystem::path& path);

// The whole of a file the user chose, read as read_regular_file reads it, or
// the failure as "{name} : {why}" with `name` its shown_file_name: the
// system's message, kNotARegularFile, or for a file larger than `max_bytes`
// the text `too_large` gives for the size found.
Result<std::string> read_chosen_file(const std::filesystem::path& path, std::uintmax_t max_bytes,
                                     std::string (*too_large)(std::uintmax_t size));

}  // namespace vibrel
