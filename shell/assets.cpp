/*
 * Serves the embedded front-end files. mime_type picks a content type from the path's suffix.
 * load_asset looks up the exact path among embedded_files, then Brotli-decodes that entry's packed
 * bytes, found at its offset in the shared blob, into a buffer of the recorded size.
 */
#include "shell/assets.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <utility>

extern "C" const unsigned char vibrel_assets_blob[];

namespace vibrel::shell {

std::string mime_type(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 12> types{{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".md", "text/markdown; charset=utf-8"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".ico", "image/x-icon"},
      {".ttf", "font/ttf"},
      {".woff2", "font/woff2"},
      {".wasm", "application/wasm"},
  }};
  // The first suffix that matches wins, and a path with no known suffix gets the generic binary
  // type.
  for (const auto& [ext, type] : types) {
    if (path.ends_with(ext)) return std::string(type);
  }
  return "application/octet-stream";
}

std::optional<Asset> load_asset(std::string_view path) {
  const auto& files = embedded_files();
  // Paths are compared whole, so a query, a missing leading slash or a .. segment finds nothing.
  auto it = std::find_if(files.begin(), files.end(), [&](const EmbeddedFile& f) { return path == f.path; });
  if (it == files.end()) return std::nullopt;
  Asset asset{mime_type(path), std::string(it->size, '\0')};
  std::size_t size = it->size;
  auto result = BrotliDecoderDecompress(it->packed_size, vibrel_assets_blob + it->offset, &size,
                                        reinterpret_cast<uint8_t*>(asset.bytes.data()));
  // A stream that fails to decode, or decodes to any other length than the recorded size, is
  // refused rather than served.
  if (result != BROTLI_DECODER_RESULT_SUCCESS || size != it->size) return std::nullopt;
  return asset;
}

}  // namespace vibrel::shell
