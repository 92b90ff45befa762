#pragma once
// The updater: asks the maker's server for its manifest, offers a version
// newer than the running one, downloads it, checks its minisign signature
// against the built-in key, writes it over the program file and restarts.
// Downloading and installing are one step, or two with the verified download
// kept beside the program file in between; the kept file is checked against
// the bytes verified before it is installed, and removed if the program ends
// without installing it.
// Nothing unsigned, tampered with, signed by another key, or older than the
// running version is ever installed; every failure is a French text and
// leaves the program file as it was.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/result.hpp"
#include "shell/https_get.hpp"
#include "shell/program_image.hpp"

namespace vibrel::shell {

// The platform's entry in the manifest's `platforms`.
inline constexpr std::string_view update_platform = "linux-x86_64";

struct UpdaterSettings {
  std::vector<std::string> endpoints;  // HTTPS addresses of the manifest, tried in order
  std::string pubkey;                  // Base64 text of a minisign public-key file
  std::string windows_install_mode;    // how the Windows installer runs; not used on Linux
  HttpsTrust trust;
  HttpsLimits manifest_limits{15, 30, 60, std::size_t{1} << 20};
  HttpsLimits download_limits{15, 30, 3600, std::size_t{1} << 30};
};

struct UpdateOffer {
  std::string version;          // offered
  std::string current_version;  // running
  std::string notes;
  std::string date;
  std::string url;        // of the program file, HTTPS
  std::string signature;  // Base64 text of its minisign signature file
};

// The offer a manifest makes to a program at `current_version`: none when its
// version is not newer.
Result<std::optional<UpdateOffer>> read_manifest(std::string_view manifest, const std::string& current_version);

// A signed download is the offered version only if its trusted comment says
// so, with a word "version:<offered version>": a genuine older build signed
// with the same key is refused.
bool names_version(std::string_view trusted_comment, std::string_view version);

struct DownloadEvents {
  std::function<void(std::optional<std::uint64_t> total)> start;
  std::function<void(std::size_t length)> chunk;
  std::function<void()> end;
};

class Updater {
 public:
  Updater(UpdaterSettings settings, std::string current_version, ProgramImage program);
  // Drops a download never installed.
  ~Updater();
  Updater(const Updater&) = delete;
  Updater& operator=(const Updater&) = delete;

  // The offer of the first endpoint that answers; it is kept for the
  // download that follows.
  Result<std::optional<UpdateOffer>> check();

  // Downloads and verifies the offer of the last check into a file beside the
  // program file, kept for `install`. A new download first drops the kept
  // one, so a download that fails leaves nothing to install.
  Result<void> download(const DownloadEvents& events);

  // Puts the kept download in the program file's place, once its bytes are
  // found to be the ones verified: a kept file changed since is refused and
  // removed.
  Result<void> install();

  // Removes a download that was kept and never installed; the program does
  // this as it ends.
  void drop_download();

  // Downloads and verifies the offer of the last check, then installs it.
  // Empty on success, else the reason.
  Result<void> download_and_install(const DownloadEvents& events);

  // Returns only on failure. A download not installed is dropped first.
  Failure restart();

  const std::string& current_version() const { return current_version_; }

 private:
  enum class AfterDownload { Keep, Install };

  Result<std::string> download_verified(const UpdateOffer& offer, const DownloadEvents& events) const;
  // Downloads and verifies the offer of the last check, keeps it beside the
  // program file, and installs it when told.
  Result<void> download_then(const DownloadEvents& events, AfterDownload after);
  // Installs the kept download; under `mutex_`.
  Result<void> install_kept();

  // A verified download kept beside the program file, with the digest of
  // the bytes that were verified.
  struct Kept {
    std::filesystem::path file;
    FileDigest digest;
  };

  const UpdaterSettings settings_;
  const std::string current_version_;
  const ProgramImage program_;
  std::mutex mutex_;
  std::optional<UpdateOffer> offer_;           // of the last check
  std::optional<Kept> kept_;
  bool busy_ = false;  // a download runs
};

}  // namespace vibrel::shell
