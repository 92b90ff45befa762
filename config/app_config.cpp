#include "config/app_config.hpp"

#include "config/version.hpp"
#include "shell/semver.hpp"

namespace vibrel {

namespace {

constexpr shell::Rgba page_background{10, 14, 21, 255};  // #0A0E15, the page's own background

// The maker's update-signing key: the Base64 text of its minisign public-key
// file. The secret key never enters the repository.
constexpr const char* update_pubkey =
    "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgMzZFOUMyNjM2MjAzMEUwQwpSV1FNRGdOaVk4THBObEx2YVdvbUNEZTN4"
    "cmYzU0pJanlVNzlaUlF2TngxSjlkVGgycGV3aHhrdgo=";

// The shell's core commands that every page of the application may call.
std::set<std::string> core_default() { return {"plugin:event|listen"}; }

std::set<std::string> with_core(std::initializer_list<std::string> extra) {
  auto granted = core_default();
  granted.insert(extra);
  return granted;
}

}  // namespace

shell::WindowSpec manual_window_spec() {
  return {"manual", "manual.html", "QUIB · vibrel-sim · manuel", 1040, 900, page_background};
}

Result<AppConfig> build_app_config() {
  AppConfig config;
  config.product_name = "vibrel-sim";
  config.version = program_version;
  config.windows = {{"main", "index.html", "QUIB · vibrel-sim · fréquences par axe", 1600, 960, page_background}};
  // Shell commands by window: updating and restarting belong to the main
  // page; closing a window by script to the manual's page (Escape).
  config.permissions = {
      {"main", with_core({"plugin:process|restart", "plugin:updater|check", "plugin:updater|download",
                          "plugin:updater|install", "plugin:updater|download_and_install"})},
      {"manual", with_core({"plugin:window|close"})},
  };
  config.updater.endpoints = {"https://updates.quib.ch/vibrel-sim/latest.json"};
  config.updater.pubkey = update_pubkey;
  config.updater.windows_install_mode = "passive";
  if (!shell::parse_semver(config.version)) return Failure{"version is not a semantic version"};
  for (const auto& [label, granted] : config.permissions) {
    if (label.empty()) return Failure{"empty window label in the permission lists"};
  }
  return config;
}

}  // namespace vibrel
