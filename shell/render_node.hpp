#pragma once
// Whether the machine has a graphics device that the web engine can draw
// with: a DRM render node (/dev/dri/renderD128 and so on).

#include <filesystem>

namespace vibrel::shell {

// True when `dri` (the device folder, /dev/dri on Linux) holds a render node.
// A folder that is missing or unreadable holds none.
bool has_render_node(const std::filesystem::path& dri = "/dev/dri");

}  // namespace vibrel::shell
