#include "app/write_replacing.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/regular_file.hpp"

namespace vibrel {

namespace fs = std::filesystem;

namespace {

// As many links as the system itself follows before it gives up.
constexpr int kMaxLinks = 40;
constexpr int kHiddenNameAttempts = 100;

Failure system_failure(int error) { return {std::strerror(error)}; }

// The file `target` names, its symbolic links followed (a relative one from
// the link's own folder); the path itself when it is no link or names nothing.
Result<fs::path> followed(fs::path target) {
  for (int links = 0;; ++links) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
    if (links == kMaxLinks) return system_failure(ELOOP);
    std::error_code error;
    fs::path next = fs::read_symlink(target, error);
    if (error) return Failure{error.message()};
    target = next.is_absolute() ? std::move(next) : target.parent_path() / next;
  }
}

// The folder a file is in, for the system calls.
fs::path folder_of(const fs::path& file) {
  fs::path folder = file.parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

// All of `bytes` from the start of the file; a write that makes no progress
// is a full disk.
Result<void> write_from_start(int fd, std::span<const std::byte> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return system_failure(n < 0 ? errno : ENOSPC);
    done += static_cast<std::size_t>(n);
  }
  return {};
}

// The file's first `count` bytes, or fewer if it ends before.
Result<std::vector<std::byte>> read_from_start(int fd, std::size_t count) {
  std::vector<std::byte> bytes(count);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::pread(fd, bytes.data() + done, count - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return system_failure(errno);
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  bytes.resize(done);
  return bytes;
}

// A new hidden file ".{name}.{random}" beside `file`, created with 0666 less
// the umask as any new file is; or the system's errno. A long name is cut
// (at a character's start) so that the hidden name fits the folder's limit
// whatever the name's own length.
struct HiddenFile {
  int fd = -1;
  fs::path path;
};

std::string hidden_name_part(const fs::path& file) {
  constexpr std::size_t kDotsAndRandom = 1 + 1 + 6;
  const long limit = ::pathconf(folder_of(file).c_str(), _PC_NAME_MAX);
  const std::size_t room = (limit > 0 ? static_cast<std::size_t>(limit) : NAME_MAX) - kDotsAndRandom;
  std::string name = file.filename().string();
  if (name.size() <= room) return name;
  std::size_t cut = room;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  name.resize(cut);
  return name;
}

std::optional<HiddenFile> create_hidden(const fs::path& file, int& error) {
  thread_local std::mt19937_64 random{std::random_device{}()};
  const std::string name = hidden_name_part(file);
  for (int attempt = 0; attempt < kHiddenNameAttempts; ++attempt) {
    const fs::path path = file.parent_path() / fmt::format(".{}.{:06x}", name, random() & 0xFFFFFF);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0) return HiddenFile{fd, path};
    if (errno != EEXIST) break;
  }
  error = errno;
  return std::nullopt;
}

// The replaced file's owner and group where the system allows (a user may
// give a file to a group of theirs, never to another user), then its
// permission bits, before a byte is written: a private file's bytes are never
// readable by others, even in the hidden file.
Result<void> keep_owner_and_mode(int fd, const struct stat& old) {
  if (::fchown(fd, old.st_uid, old.st_gid) != 0) (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
  if (::fchmod(fd, old.st_mode & 07777) != 0) return system_failure(errno);
  return {};
}

// Syncs the folder, so that the rename itself is on the disk. A file system
// that cannot sync folders says so with EINVAL: there is nothing more to do.
Result<void> sync_folder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return {};  // a folder we may write but not read: the rename stands
  const int synced = ::fsync(fd);
  const int error = errno;
  ::close(fd);
  if (synced != 0 && error != EINVAL) return system_failure(error);
  return {};
}

// Through a hidden file renamed over `file`; on failure the hidden file is
// removed and `file` is as it was.
Result<void> write_beside(HiddenFile hidden, const fs::path& file, const struct stat* old,
                          std::span<const std::byte> bytes) {
  const auto give_up = [&](Failure failure) {
    if (hidden.fd >= 0) ::close(hidden.fd);
    ::unlink(hidden.path.c_str());
    return failure;
  };
  if (old) {
    if (Result<void> kept = keep_owner_and_mode(hidden.fd, *old); !kept) return give_up(kept.take_error());
  }
  if (Result<void> written = write_from_start(hidden.fd, bytes); !written) return give_up(written.take_error());
  if (::fsync(hidden.fd) != 0) return give_up(system_failure(errno));
  const int closed = ::close(hidden.fd);
  hidden.fd = -1;
  if (closed != 0) return give_up(system_failure(errno));
  if (std::rename(hidden.path.c_str(), file.c_str()) != 0) return give_up(system_failure(errno));
  return sync_folder(folder_of(file));
}

// Puts back what `write_in_place` changed: the bytes the new ones covered and
// the old size. `failure` is why the write stopped; the reply says so too
// when the old content could not be put back.
Failure put_back(int fd, std::span<const std::byte> covered, off_t old_size, Failure failure) {
  Result<void> back = write_from_start(fd, covered);
  if (back && ::ftruncate(fd, old_size) != 0) back = system_failure(errno);
  if (back && ::fsync(fd) != 0) back = system_failure(errno);
  if (back) return failure;
  return {fmt::format("{} ; l'ancien contenu n'a pas pu être remis ({})", failure.text, back.error())};
}

// Over the existing `file` itself, which keeps its owner, group and mode. The
// bytes the new ones will cover are held first, so that any failure once the
// file has changed puts them and the old size back: the room reserved ahead
// of the write grows the file block by block before a full disk stops it, and
// a failing disk can stop the write half way. The file is cut to a shorter
// new size only once the new bytes are on the disk.
Result<void> write_in_place(const fs::path& file, std::span<const std::byte> bytes) {
  const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return system_failure(errno);
  const auto finish = [fd](Result<void> outcome) {
    if (::close(fd) != 0 && outcome) return Result<void>(system_failure(errno));
    return outcome;
  };
  struct stat st {};
  if (::fstat(fd, &st) != 0) return finish(system_failure(errno));
  if (!S_ISREG(st.st_mode)) return finish(Failure{std::string(kNotARegularFile)});
  const off_t old_size = st.st_size;
  const auto size = static_cast<off_t>(bytes.size());
  Result<std::vector<std::byte>> covered = read_from_start(fd, static_cast<std::size_t>(std::min(old_size, size)));
  if (!covered) return finish(covered.take_error());
  const auto undo = [&](int error) { return finish(put_back(fd, *covered, old_size, system_failure(error))); };
  if (size > 0) {
    if (const int error = ::posix_fallocate(fd, 0, size); error != 0) return undo(error);
  }
  if (Result<void> written = write_from_start(fd, bytes); !written) {
    return finish(put_back(fd, *covered, old_size, written.take_error()));
  }
  if (::fsync(fd) != 0) return undo(errno);
  if (size < old_size) {
    if (::ftruncate(fd, size) != 0) return undo(errno);
    // The old end is gone from now on: nothing can put it back.
    if (::fsync(fd) != 0) {
      return finish(Failure{fmt::format("{} ; l'ancien contenu n'a pas pu être remis (sa fin est déjà coupée)",
                                        std::strerror(errno))});
    }
  }
  return finish({});
}

}  // namespace

Result<void> write_replacing(const fs::path& target, std::span<const std::byte> bytes) {
  const Result<fs::path> resolved = followed(target);
  if (!resolved) return resolved.reason();
  const fs::path& file = *resolved;
  struct stat old {};
  const bool exists = ::stat(file.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return system_failure(errno);
  if (exists) {
    if (S_ISDIR(old.st_mode)) return system_failure(EISDIR);
    if (!S_ISREG(old.st_mode)) return Failure{std::string(kNotARegularFile)};
    // Refused before anything is written, with the system's own words.
    if (::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0) return system_failure(errno);
  }
  int error = 0;
  std::optional<HiddenFile> hidden = create_hidden(file, error);
  if (hidden) return write_beside(std::move(*hidden), file, exists ? &old : nullptr, bytes);
  // Only a folder that refuses new files is a reason to write over the file
  // itself; a full disk or no descriptor left is answered as it is.
  if (exists && (error == EACCES || error == EPERM)) return write_in_place(file, bytes);
  return system_failure(error);
}

}  // namespace vibrel
