#pragma once
// Writes a whole file so that the target's name never shows a half-written
// file: the bytes go to a hidden file beside the target, which is then renamed
// over it.

#include <cstddef>
#include <filesystem>
#include <span>

#include "physics/model/result.hpp"

namespace vibrel {

// Done, or the system's message. A failure leaves an existing target as it
// was and removes the hidden file.
Result<void> write_replacing(const std::filesystem::path& target, std::span<const std::byte> bytes);

}  // namespace vibrel
