// The program's entry: builds the configuration on a thread with a large
// stack, then runs the desktop window, or the loopback browser host when
// asked (--serve) or when no display is available.

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "app/application.hpp"
#include "app/keep_freed_memory.hpp"
#include "shell/hosts.hpp"

namespace {

[[noreturn]] void fail(const char* what, const std::string& why) {
  std::fprintf(stderr, "%s: %s\n", what, why.c_str());
  std::fflush(stderr);
  std::_Exit(101);
}

vibrel::AppConfig build_config_on_own_thread() {
  constexpr std::size_t stack_size = 8 * 1024 * 1024;
  struct Job {
    vibrel::Result<vibrel::AppConfig> config = vibrel::Failure{};
  } job;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, stack_size);
  pthread_t thread;
  int rc = pthread_create(
      &thread, &attr,
      [](void* data) -> void* {
        static_cast<Job*>(data)->config = vibrel::build_app_config();
        return nullptr;
      },
      &job);
  pthread_attr_destroy(&attr);
  if (rc != 0) fail("unable to create thread with 8MiB stack", std::strerror(rc));
  pthread_join(thread, nullptr);
  if (!job.config) fail("creating the generated configuration failed", job.config.error());
  return std::move(*job.config);
}

bool has_flag(int argc, char** argv, std::string_view flag) {
  for (int i = 1; i < argc; ++i) {
    if (flag == argv[i]) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  vibrel::keep_freed_memory();
  auto app = std::make_shared<vibrel::App>();
  const bool serve = has_flag(argc, argv, "--serve");
  const bool automation = has_flag(argc, argv, "--automation");
  const vibrel::AppConfig config = build_config_on_own_thread();
  // Kept for the whole run: the hosts hold on to it.
  const auto* application = new vibrel::shell::Application(vibrel::make_application(app, config));
  const vibrel::Failure stopped = !serve && vibrel::shell::desktop_available(argc, argv)
                                      ? vibrel::shell::run_desktop_host(*application, automation)
                                      : vibrel::shell::run_browser_host(*application);
  fail("error while running the vibrel-sim application", stopped.text);
}
