#pragma once
// What the application asks of the layer that hosts its pages. Two hosts
// implement it: the desktop window (GTK + WebKitGTK) and the loopback browser
// host (libsoup). Routing, permission checks and refusal texts live once in
// `serve_invocation`; a host only moves bytes and manages its windows.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"
#include "shell/invocation.hpp"

namespace vibrel::shell {

class Updater;

struct Rgba {
  std::uint8_t r, g, b, a;
};

struct WindowSpec {
  std::string label;
  std::string page;  // path of an embedded file, e.g. "index.html"
  std::string title;
  int width;  // inner size in logical pixels
  int height;
  Rgba background;
};

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;  // without the dot
};

struct FileDialog {
  enum class Kind { Open, Save, Folder };
  Kind kind;
  std::string title;
  std::optional<FileFilter> filter;
  std::string proposed_name;  // save dialogs only
  std::optional<std::filesystem::path> start_folder;
};

enum class WindowEvent { CloseRequested, Destroyed };

class Shell {
 public:
  virtual ~Shell() = default;

  // Windows, from the main thread only. A refusal is in the words the page
  // shows.
  virtual Result<void> create_window(const WindowSpec& spec) = 0;
  virtual bool has_window(const std::string& label) const = 0;
  virtual Result<void> focus_window(const std::string& label) = 0;
  virtual Result<void> close_window(const std::string& label) = 0;

  // From the main thread: from now on the page in `window` receives `event`.
  virtual void listen(const std::string& window, const std::string& event) = 0;

  // From any thread; never waits for the main thread. Only the windows that
  // listen to `event` receive it.
  virtual void emit(const std::string& event, const std::string& json_payload) = 0;
  virtual void post(std::function<void()> task) = 0;

  // From a task thread (never the main thread): waits for the user's choice;
  // empty when the dialog is cancelled.
  virtual std::optional<std::filesystem::path> ask_path(const FileDialog& dialog) = 0;
};

// The application's side, handed to a host before it starts.
struct Application {
  std::vector<WindowSpec> windows;  // created at start, in order
  // Shell commands (names with the "plugin:" prefix) each window may call.
  std::map<std::string, std::set<std::string>> permissions;
  // Runs once on the main thread before any command is delivered; a failure
  // stops the start-up, its text in the log.
  std::function<Result<void>(Shell&)> setup;
  std::function<void(Shell&, const std::string& label, WindowEvent)> on_window_event;
  // Returns false, without replying, for a name it does not know.
  std::function<bool(Shell&, Invocation&&)> on_command;
  // Behind the shell's update and restart commands.
  std::shared_ptr<Updater> updater;
};

// Routes one call from a page: the shell's own commands after the calling
// window's permission check, everything else to the application. From the
// main thread.
void serve_invocation(Shell& shell, const Application& app, Invocation&& call);

// A command as a host received it, its body not yet decoded.
struct Request {
  std::string command;
  std::string_view body;
  std::shared_ptr<const void> body_owner;  // keeps `body` until it has been decoded
  std::string content_type;
  std::string window;  // label of the calling window
  Reply reply;
};

// From the main thread: decodes the body into the command's arguments on a
// thread of the shell's own, so that no body, however large, holds the main
// loop, then routes the call with `serve_invocation` on the main thread; a
// body that cannot be decoded is refused on the reply. Commands that run on
// the main thread thus get their arguments decoded already.
void serve_request(Shell& shell, const Application& app, Request&& request);

}  // namespace vibrel::shell
