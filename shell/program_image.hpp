#pragma once
// The running program's file and command line, read once at start, so that an
// installed update can take the file's place and the process can be replaced
// by the new program with the same arguments.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "physics/model/result.hpp"

namespace vibrel::shell {

struct ProgramImage {
  std::filesystem::path file;
  std::vector<std::string> args;  // args[0] included
};

// The calling process's own image, from /proc/self.
ProgramImage this_program();

// Writes `bytes` to a new file beside `program`, executable, and renames it
// over `program`; on failure removes it, leaves `program` as it was and gives
// the reason.
Result<void> replace_program_file(const std::filesystem::path& program, const std::string& bytes);

// Replaces the process by `image`; returns only on failure, with the reason.
Failure exec_program(const ProgramImage& image);

}  // namespace vibrel::shell
