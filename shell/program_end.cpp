#include "shell/program_end.hpp"

#include <glib-unix.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "shell/updater.hpp"

namespace vibrel::shell {

namespace {

void drop_leftovers(const Application& app) {
  if (app.updater) app.updater->drop_download();
}

struct Ending {
  const Application* app;
  int signal;
};

gboolean on_signal(gpointer data) {
  const auto* ending = static_cast<const Ending*>(data);
  drop_leftovers(*ending->app);
  std::fflush(stdout);
  std::fflush(stderr);
  // Ended by the signal itself, so that whoever sent it sees the usual status.
  std::signal(ending->signal, SIG_DFL);
  std::raise(ending->signal);
  return G_SOURCE_REMOVE;
}

}  // namespace

void end_program(const Application& app, int status) {
  drop_leftovers(app);
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(status);
}

void end_on_signals(const Application& app) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    g_unix_signal_add(signal, &on_signal, new Ending{&app, signal});  // kept for the life of the process
  }
}

}  // namespace vibrel::shell
