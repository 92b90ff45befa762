#pragma once
// How a host's program ends: its last window closed, or a signal that asks it
// to end. Either way it first drops what it would otherwise leave beside the
// program file: a download that the updater kept and never installed.

#include "shell/shell.hpp"

namespace vibrel::shell {

// Drops what the program would leave behind, then ends the process with
// `status` at once: the worker and task threads are never joined.
[[noreturn]] void end_program(const Application& app, int status);

// From the main thread, before its loop runs: SIGTERM, SIGINT and SIGHUP are
// taken in the main loop, which drops what the program would leave behind and
// then lets the signal end the process as it would have. `app` lives as long
// as the process.
void end_on_signals(const Application& app);

}  // namespace vibrel::shell
