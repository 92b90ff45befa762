#include "config/app_config.hpp"

#include <cctype>
#include <stdexcept>

namespace vibrel {

namespace {

constexpr shell::Rgba page_background{10, 14, 21, 255};  // #0A0E15, the page's own background

// major.minor.patch, each a number without a leading zero.
bool is_semantic_version(const std::string& text) {
  int parts = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t start = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    if (i == start || (text[start] == '0' && i - start > 1)) return false;
    ++parts;
    if (i < text.size() && (text[i++] != '.' || i == text.size())) return false;
  }
  return parts == 3;
}

}  // namespace

shell::WindowSpec manual_window_spec() {
  return {"manual", "manual.html", "QUIB · vibrel-sim · manuel", 1040, 900, page_background};
}

AppConfig build_app_config() {
  AppConfig config;
  config.product_name = "vibrel-sim";
  config.version = "0.0.10";
  config.windows = {{"main", "index.html", "QUIB · vibrel-sim · fréquences par axe", 1600, 960, page_background}};
  // Shell commands by window: the manual's page may close its own window
  // (Escape); the main page may not close a window by script.
  config.permissions = {{"main", {}}, {"manual", {"plugin:window|close"}}};
  if (!is_semantic_version(config.version)) throw std::runtime_error("version is not a semantic version");
  for (const auto& [label, granted] : config.permissions) {
    if (label.empty()) throw std::runtime_error("empty window label in the permission lists");
  }
  return config;
}

}  // namespace vibrel
