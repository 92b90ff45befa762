#pragma once
// Files for the tests of the file commands: a fresh folder per test, removed
// afterwards, and whole files written and read back.

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace vibrel::testing {

// Named after the process and the running test, so that tests run at once
// by ctest never share one.
struct TempFolder {
  explicit TempFolder(std::string_view prefix)
      : path(std::filesystem::temp_directory_path() /
             fmt::format("vibrel-{}-{}-{}", prefix, ::getpid(),
                         ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~TempFolder() { std::filesystem::remove_all(path); }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::filesystem::path path;
};

inline std::filesystem::path write_file(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Files of this process may not grow beyond 4 KiB while `body` runs: a write
// fails part way, as on a full disk.
inline void with_small_file_limit(const std::function<void()>& body) {
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  body();
  setrlimit(RLIMIT_FSIZE, &saved);
}

}  // namespace vibrel::testing
