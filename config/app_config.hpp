#pragma once
// The built-in configuration: the product's identity, the windows the shell
// opens at start, the manual window, the shell commands each window's page
// may call, and the updater's server and key. Constant, compiled in; nothing
// is read at run time.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "shell/shell.hpp"
#include "shell/updater.hpp"

namespace vibrel {

struct AppConfig {
  std::string product_name;
  std::string version;
  std::vector<shell::WindowSpec> windows;  // created at start
  std::map<std::string, std::set<std::string>> permissions;  // by window label
  shell::UpdaterSettings updater;
};

// Builds and checks the configuration; fails when a stored value does not
// pass its check.
Result<AppConfig> build_app_config();

// The manual window, opened on demand.
shell::WindowSpec manual_window_spec();

}  // namespace vibrel
