/*
 * Reads the running program's image from /proc and does the file work of installing an update.
 * write_beside_program puts the new bytes in a temporary executable in the program's folder,
 * rename_over_program swaps it in, and exec_program restarts with the saved arguments. A failing
 * step removes its temporary file and gives the errno text. digest_of and digest_of_file give the
 * same unkeyed 32-byte BLAKE2b digest for the same bytes, one from memory and one streamed from
 * disk.
 */
#include "shell/program_image.hpp"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <tuple>

namespace vibrel::shell {

ProgramImage this_program() {
  ProgramImage image;
  std::error_code error;
  // A failed readlink leaves the path empty instead of throwing.
  image.file = std::filesystem::read_symlink("/proc/self/exe", error);
  std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
  // /proc/self/cmdline ends each argument with a NUL, so "a\0b\0" gives "a" and "b" and no empty
  // last argument.
  for (std::size_t start = 0; start < all.size();) {
    std::size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    image.args.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  // An empty command line falls back to the program file as the only argument.
  if (image.args.empty()) image.args.push_back(image.file.string());
  return image;
}

namespace {

// The reason of the last system call's failure, read before anything else can change it.
Failure install_failure(const char* step, const std::filesystem::path& program) {
  const int error = errno;
  return Failure{fmt::format("installation impossible ({} {}) : {}", step, program.parent_path().string(),
                             std::strerror(error))};
}

}  // namespace

Result<std::filesystem::path> write_beside_program(const std::filesystem::path& program, const std::string& bytes) {
  std::string temp = (program.parent_path() / (program.filename().string() + ".update-XXXXXX")).string();
  // mkstemp fills in the six X in place and creates the file readable by its owner only, hence the
  // fchmod below.
  int fd = mkstemp(temp.data());
  if (fd < 0) return install_failure("écriture dans", program);
  const auto abandon = [&](const char* step) {
    Failure failure = install_failure(step, program);
    close(fd);
    unlink(temp.c_str());
    return failure;
  };
  for (std::size_t done = 0; done < bytes.size();) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write that returns zero counts as a failure, so the loop cannot spin.
    if (n <= 0) return abandon("écriture dans");
    done += static_cast<std::size_t>(n);
  }
  // The bytes reach the disk before the file can be renamed over the program.
  if (fsync(fd) != 0) return abandon("écriture dans");
  if (fchmod(fd, 0755) != 0) return abandon("droits dans");
  // A failed close is not followed by a second close; only the file is removed.
  if (close(fd) != 0) {
    Failure failure = install_failure("écriture dans", program);
    unlink(temp.c_str());
    return failure;
  }
  return std::filesystem::path(temp);
}

FileDigest digest_of(std::string_view bytes) {
  FileDigest digest{};
  crypto_generichash(digest.data(), digest.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                     nullptr, 0);
  return digest;
}

Result<FileDigest> digest_of_file(const std::filesystem::path& file) {
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return Failure{std::strerror(errno)};
  crypto_generichash_state state;
  crypto_generichash_init(&state, nullptr, 0, std::tuple_size_v<FileDigest>);
  // Reads the file in 64 KiB chunks and retries a read that a signal interrupted.
  std::array<unsigned char, 1 << 16> chunk;
  for (;;) {
    const ssize_t n = read(fd, chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      Failure failure{std::strerror(errno)};
      close(fd);
      return failure;
    }
    if (n == 0) break;
    crypto_generichash_update(&state, chunk.data(), static_cast<std::size_t>(n));
  }
  close(fd);
  FileDigest digest{};
  crypto_generichash_final(&state, digest.data(), digest.size());
  return digest;
}

Result<void> rename_over_program(const std::filesystem::path& file, const std::filesystem::path& program) {
  // The rename is atomic: the program file is either the old one or the new.
  if (std::rename(file.c_str(), program.c_str()) != 0) {
    Failure failure = install_failure("remplacement dans", program);
    unlink(file.c_str());
    return failure;
  }
  return {};
}

Failure exec_program(const ProgramImage& image) {
  std::vector<char*> argv;
  // The pointers point into image.args, which stays alive across execv.
  for (const auto& a : image.args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // exec discards stdio buffers not yet written, so they are flushed first.
  std::fflush(stdout);
  std::fflush(stderr);
  execv(image.file.c_str(), argv.data());
  return {fmt::format("redémarrage impossible ({}) : {}", image.file.string(), std::strerror(errno))};
}

}  // namespace vibrel::shell
