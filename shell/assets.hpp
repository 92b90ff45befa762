#pragma once
// The front end's files, embedded at build time compressed with Brotli and
// decompressed here on request. Only the stored paths are served.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vibrel::shell {

struct EmbeddedFile {
  const char* path;  // from the distribution folder's root, with a leading "/"
  std::size_t offset;
  std::size_t packed_size;
  std::size_t size;
};

const std::vector<EmbeddedFile>& embedded_files();

struct Asset {
  std::string mime;
  std::string bytes;
};

// The file stored under `path` (a leading "/" and no query), decompressed;
// empty for any other path.
std::optional<Asset> load_asset(std::string_view path);

std::string mime_type(std::string_view path);

}  // namespace vibrel::shell
