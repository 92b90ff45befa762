#pragma once
// Joins the application to the shell: the set-up hook that starts the
// threads, the window-event hook and the command handler.

#include <memory>

#include "app/app_state.hpp"
#include "config/app_config.hpp"
#include "shell/shell.hpp"

namespace vibrel {

shell::Application make_application(std::shared_ptr<App> app, const AppConfig& config);

// Closing the main window closes the manual with it; the main window's own
// close is never held back.
void close_manual_with_main(shell::Shell& shell, const std::string& label, shell::WindowEvent event);

}  // namespace vibrel
