#pragma once
// Files the user names in a dialog are read and written only when they are
// plain files: a pipe or a device would block a task thread until another
// program writes to it or reads from it, or would never end.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "physics/model/result.hpp"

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

}  // namespace vibrel
