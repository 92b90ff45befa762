#pragma once
// What a test build lets a test script through either host: the answers of
// the next file dialogs, and the server the updater asks. A host takes the
// scripts as POSTs to /__test/dialogs and /__test/updater from its own pages;
// the desktop host also takes /__test/forget_closed_windows, after which its
// web engine keeps nothing that a closed window loaded, so that a window
// opened next meets its images as the program's first one does. A build
// without VIBREL_TEST_SEAMS has none of these paths nor this file.

#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "shell/host_request.hpp"
#include "shell/updater.hpp"

namespace vibrel::shell {

inline constexpr std::string_view dialogs_seam_path = "/__test/dialogs";
inline constexpr std::string_view updater_seam_path = "/__test/updater";
inline constexpr std::string_view forget_seam_path = "/__test/forget_closed_windows";

// The answers the next file dialogs give, in order, instead of asking.
class ScriptedDialogs {
 public:
  // Queues the answers of a JSON array: a text chooses that path, anything
  // else cancels. Refuses a body that is not an array.
  Result<void, HttpRefusal> add(std::string_view body);

  // The next queued answer (an empty path being a cancel); nullopt when none
  // is queued, and the host asks the user. From any thread.
  std::optional<std::optional<std::filesystem::path>> next();

 private:
  std::mutex mutex_;
  std::deque<std::optional<std::filesystem::path>> answers_;
};

// An updater that asks a test's own server, from a JSON object: its manifest
// addresses `endpoints`, its signing key `pubkey`, the test `authority` that
// signed the server's certificate, and the `program` file to install over and
// restart, a copy and never the host's own file.
Result<std::shared_ptr<Updater>, HttpRefusal> scripted_updater(std::string_view body,
                                                               const std::string& current_version);

}  // namespace vibrel::shell
