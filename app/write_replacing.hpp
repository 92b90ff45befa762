#pragma once
// Writes a whole file the user chose, so that its name never shows a
// half-written file and the file keeps what the user set on it.
//
// The bytes go to a hidden file beside the target, reach the disk, and the
// hidden file is renamed over the target; the folder is then synced too. An
// existing target the user may not write is refused before anything is
// written; a replaced file keeps its permission bits (and its owner and group
// where the system lets us set them); a new file gets 0666 less the umask. A
// symbolic link is followed: the file it names is replaced and the link
// stays. When the folder refuses a new file beside a target that exists and
// may be written (a read-only folder), the target is written in place, its
// old bytes held so that any failure puts them back.

#include <cstddef>
#include <filesystem>
#include <span>

#include "base/result.hpp"

namespace vibrel {

// Done, or the system's message. A failure leaves an existing target byte for
// byte as it was and no hidden file behind; should a file written in place
// fail and then refuse its old bytes back, the message says so.
Result<void> write_replacing(const std::filesystem::path& target, std::span<const std::byte> bytes);

}  // namespace vibrel
