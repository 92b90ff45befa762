#pragma once
// The two hosts of the shell. Each runs its event loop on the calling (main)
// thread and returns only when start-up fails, with why.

#include "base/result.hpp"
#include "shell/shell.hpp"

namespace vibrel::shell {

// Opens GTK. Returns false when no display can be opened.
bool desktop_available(int& argc, char**& argv);

// The desktop window with WebKitGTK; ends the process with status 0 once the
// last window has closed. `automation` lets WebKitWebDriver drive the window.
Failure run_desktop_host(const Application& app, bool automation);

// The loopback browser host: prints
// "http://127.0.0.1:PORT/index.html?token=TOKEN" as the first line of
// standard output and serves until the process is ended.
Failure run_browser_host(const Application& app);

}  // namespace vibrel::shell
