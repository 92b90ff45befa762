#pragma once
// The running program's file and command line, read once at start, so that an
// installed update can take the file's place and the process can be replaced
// by the new program with the same arguments.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace vibrel::shell {

struct ProgramImage {
  std::filesystem::path file;
  std::vector<std::string> args;  // args[0] included
};

// The calling process's own image, from /proc/self.
ProgramImage this_program();

// Writes `bytes` to a new executable file beside `program`, on the same file
// system, so that a rename can later put it in the program's place; gives its
// path. On failure leaves no file and gives the reason.
Result<std::filesystem::path> write_beside_program(const std::filesystem::path& program, const std::string& bytes);

// A digest of a file's bytes (BLAKE2b, 256 bits), to tell a file kept for
// later from one changed since. Taken of downloads whose signature was
// checked, by which time libsodium has started.
using FileDigest = std::array<unsigned char, 32>;
FileDigest digest_of(std::string_view bytes);
// The digest of what `file` holds now, or why it cannot be read.
Result<FileDigest> digest_of_file(const std::filesystem::path& file);

// Renames `file`, written by `write_beside_program`, over `program`: the
// program file is either the old one or the new. On failure removes `file`,
// leaves `program` as it was and gives the reason.
Result<void> rename_over_program(const std::filesystem::path& file, const std::filesystem::path& program);

// Replaces the process by `image`; returns only on failure, with the reason.
Failure exec_program(const ProgramImage& image);

}  // namespace vibrel::shell
