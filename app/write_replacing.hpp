#pragma once
// Writes a whole file so that the target's name never shows a half-written
// file: the bytes go to a hidden file beside the target, which is then renamed
// over it.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace vibrel {

// Empty on success; otherwise the system's message. A failure leaves an
// existing target as it was and removes the hidden file.
std::optional<std::string> write_replacing(const std::filesystem::path& target, std::span<const std::byte> bytes);

}  // namespace vibrel
