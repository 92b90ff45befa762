#include "app/regular_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "base/valid_utf8.hpp"

namespace vibrel {

namespace {

ReadFailure system_failure(int error) { return {std::strerror(error)}; }

// Refuses what is not a regular file, with the reader's message.
std::optional<ReadFailure> not_a_file(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return system_failure(EISDIR);
  if (!S_ISREG(st.st_mode)) return ReadFailure{std::string(kNotARegularFile)};
  return std::nullopt;
}

}  // namespace

Result<std::string, ReadFailure> read_regular_file(const std::filesystem::path& path, std::uintmax_t max_bytes) {
  // Looked at before it is opened, since opening a device may already act on
  // it; and again once open, in case the name was given to another file.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return system_failure(errno);
  if (auto refused = not_a_file(st)) return *refused;
  // Without O_NONBLOCK, opening a pipe would wait for a program to write to it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return system_failure(errno);
  const auto fail = [fd](ReadFailure failure) {
    ::close(fd);
    return failure;
  };
  if (::fstat(fd, &st) != 0) return fail(system_failure(errno));
  if (auto refused = not_a_file(st)) return fail(*refused);
  const auto size = static_cast<std::uintmax_t>(st.st_size);
  if (size > max_bytes) return fail({"", true, size});
  std::string text;
  text.reserve(static_cast<std::size_t>(size));
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(system_failure(errno));
    if (n == 0) break;
    // The file may have grown since its size was read.
    text.append(chunk, static_cast<std::size_t>(n));
    if (text.size() > max_bytes) return fail({"", true, text.size()});
  }
  ::close(fd);
  return text;
}

std::string shown_file_name(const std::filesystem::path& path) { return valid_utf8(path.filename().native()); }

Result<std::string> read_chosen_file(const std::filesystem::path& path, std::uintmax_t max_bytes,
                                     std::string (*too_large)(std::uintmax_t size)) {
  Result<std::string, ReadFailure> bytes = read_regular_file(path, max_bytes);
  if (bytes) return std::move(*bytes);
  const ReadFailure& why = bytes.reason();
  return Failure{fmt::format("{} : {}", shown_file_name(path), why.too_large ? too_large(why.size) : why.message)};
}

}  // namespace vibrel
