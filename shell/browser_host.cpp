// The loopback browser host: the page and its commands over HTTP on
// 127.0.0.1, for tests in a real browser and for machines without a display.
//
// Every request must name the per-run token: the header X-Vibrel-Token
// (required for commands), or, for pages and files only, the query parameter
// `token` or the cookie that the first page load sets. The Host header must be
// the loopback address itself, so that a foreign site that resolves its own
// name to 127.0.0.1 gets nothing. Events stream on GET /events.

#include <libsoup/soup.h>
#include <sys/random.h>

#include <fmt/format.h>

#include <cstdio>
#include <map>
#include <set>
#include <utility>

#include "shell/assets.hpp"
#include "shell/connection_keeper.hpp"
#include "shell/event_listeners.hpp"
#include "shell/host_request.hpp"
#include "shell/hosts.hpp"
#include "shell/http_reply.hpp"
#include "shell/post_to_main.hpp"
#include "shell/program_end.hpp"
#include "shell/refusals.hpp"
#include "shell/updater.hpp"
#ifdef VIBREL_TEST_SEAMS
#include "shell/test_seams.hpp"
#endif

namespace vibrel::shell {

namespace {

std::string random_token() {
  unsigned char bytes[24];
  std::size_t got = 0;
  while (got < sizeof bytes) {
    ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n > 0) got += static_cast<std::size_t>(n);
  }
  std::string hex;
  for (unsigned char b : bytes) hex += fmt::format("{:02x}", b);
  return hex;
}

class BrowserHost final : public Shell {
 public:
  explicit BrowserHost(const Application& app) : app_(app), token_(random_token()) {}

  Result<void> start() {
    server_ = soup_server_new("server-header", "vibrel-sim", nullptr);
    soup_server_add_early_handler(server_, nullptr, &BrowserHost::on_headers, this, nullptr);
    soup_server_add_handler(server_, nullptr, &BrowserHost::on_request, this, nullptr);
    connections_.emplace(server_, ConnectionKeeper::Limits{},
                         [this](SoupServerMessage* msg) { return client_gone(msg); });
    if (Result<void> listening = connections_->listen(); !listening) return listening;
    port_ = connections_->port();
    for (const auto& w : app_.windows) windows_.insert(w.label);
    if (app_.setup) {
      if (Result<void> done = app_.setup(*this); !done) return done;
    }
    std::printf("http://127.0.0.1:%u/index.html?token=%s\n", port_, token_.c_str());
    std::fflush(stdout);
    return {};
  }

  Result<void> create_window(const WindowSpec& spec) override {
    // A browser opens its own tabs: the window is only recorded, so that the
    // application sees the same windows as on the desktop.
    windows_.insert(spec.label);
    return {};
  }
  bool has_window(const std::string& label) const override { return windows_.count(label) > 0; }
  Result<void> focus_window(const std::string& label) override {
    if (!has_window(label)) return Result<void>::failure(window_not_found_text(label));
    return {};
  }
  Result<void> close_window(const std::string& label) override {
    if (!has_window(label)) return Result<void>::failure(window_not_found_text(label));
    if (app_.on_window_event) app_.on_window_event(*this, label, WindowEvent::CloseRequested);
    windows_.erase(label);
    if (app_.on_window_event) app_.on_window_event(*this, label, WindowEvent::Destroyed);
    return {};
  }

  void listen(const std::string& window, const std::string& event) override { listening_.add(window, event); }

  void emit(const std::string& event, const std::string& json_payload) override {
    std::string frame = fmt::format("event: {}\ndata: {}\n\n", event, json_payload);
    post_to_main([this, event, frame = std::move(frame)] {
      for (const auto& [msg, window] : streams_) {
        if (!listening_.listens(window, event)) continue;
        soup_message_body_append(soup_server_message_get_response_body(msg), SOUP_MEMORY_COPY, frame.data(),
                                 frame.size());
        soup_server_message_unpause(msg);
      }
    });
  }

  void post(std::function<void()> task) override { post_to_main(std::move(task)); }

  std::optional<std::filesystem::path> ask_path(const FileDialog&) override {
#ifdef VIBREL_TEST_SEAMS
    if (auto answer = scripted_dialogs_.next()) return *answer;
#endif
    // No native dialog in a browser: the choice counts as cancelled.
    return std::nullopt;
  }

  // The application as this host serves it: a test build may have pointed
  // its updater elsewhere.
  const Application& application() const { return app_; }

 private:
  static void on_request(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable* query,
                         gpointer self) {
    static_cast<BrowserHost*>(self)->serve(msg, path, query);
  }

  static void answer_text(SoupServerMessage* msg, guint status, const std::string& text) {
    soup_server_message_set_status(msg, status, nullptr);
    soup_server_message_set_response(msg, "text/plain; charset=utf-8", SOUP_MEMORY_COPY, text.data(), text.size());
  }

  static std::optional<std::string_view> header(SoupMessageHeaders* headers, const char* name) {
    const char* value = soup_message_headers_get_one(headers, name);
    return value ? std::optional<std::string_view>(value) : std::nullopt;
  }

  // Every header of the name, joined with ", ": another Host header must not
  // hide behind the one the rule checks.
  static std::optional<std::string_view> header_list(SoupMessageHeaders* headers, const char* name) {
    const char* value = soup_message_headers_get_list(headers, name);
    return value ? std::optional<std::string_view>(value) : std::nullopt;
  }

  BrowserAccess access(SoupServerMessage* msg, GHashTable* query) const {
    SoupMessageHeaders* headers = soup_server_message_get_request_headers(msg);
    AnnouncedLength length;
    switch (soup_message_headers_get_encoding(headers)) {
      case SOUP_ENCODING_NONE: length = 0; break;
      case SOUP_ENCODING_CONTENT_LENGTH: length = soup_message_headers_get_content_length(headers); break;
      default: break;
    }
    const char* query_token = query ? static_cast<const char*>(g_hash_table_lookup(query, "token")) : nullptr;
    return browser_access(
        {soup_server_message_get_method(msg), header_list(headers, "Host"), header(headers, "X-Vibrel-Token"),
         query_token ? std::optional<std::string_view>(query_token) : std::nullopt, header(headers, "Cookie"), length},
        token_, port_);
  }

  // Decided from the headers alone, before the body is read. A refused
  // request without a body is answered as any other; one with a body is
  // answered at once and its connection closed, so that not a byte more of
  // it is read, whether or not the client waits for "100 Continue".
  static void on_headers(SoupServer*, SoupServerMessage* msg, const char*, GHashTable* query, gpointer self) {
    auto* host = static_cast<BrowserHost*>(self);
    soup_message_headers_replace(soup_server_message_get_response_headers(msg), "Cache-Control", "no-store");
    const BrowserAccess access = host->access(msg, query);
    if (access) {
      if (has_body(soup_server_message_get_request_headers(msg))) gather_body(msg);
      return;
    }
    if (has_body(soup_server_message_get_request_headers(msg))) {
      return host->connections_->answer_and_close(msg, refusal_response(access.reason()));
    }
    answer_text(msg, access.reason().status, access.reason().text);
  }

  // An accepted body is gathered here as it arrives, into one buffer of the
  // announced size: the server would keep it in small pieces and copy them
  // whole once more, on the main loop, when the last one arrives.
  static void gather_body(SoupServerMessage* msg) {
    soup_message_body_set_accumulate(soup_server_message_get_request_body(msg), FALSE);
    auto* text = new std::string;
    text->reserve(static_cast<std::size_t>(
        soup_message_headers_get_content_length(soup_server_message_get_request_headers(msg))));
    g_object_set_data_full(G_OBJECT(msg), body_key, text, [](gpointer p) { delete static_cast<std::string*>(p); });
    g_signal_connect(msg, "got-chunk", G_CALLBACK(&BrowserHost::on_body_chunk), text);
  }

  static void on_body_chunk(SoupServerMessage* msg, GBytes* chunk, gpointer data) {
    auto* text = static_cast<std::string*>(data);
    gsize size = 0;
    const char* bytes = static_cast<const char*>(g_bytes_get_data(chunk, &size));
    const std::size_t before = text->size();
    text->append(bytes ? bytes : "", size);
    // The server reads on for as long as bytes are waiting, without
    // returning to the main loop: every megabyte it pauses and resumes at
    // once, so that the windows and the other calls take their turn between.
    constexpr std::size_t turn_bytes = std::size_t{1} << 20;
    if (before / turn_bytes != text->size() / turn_bytes) {
      soup_server_message_pause(msg);
      soup_server_message_unpause(msg);
    }
  }

  // The request's body, which lives only as long as the returned owner: a
  // command's body is kept once, and only until it is decoded.
  static std::pair<std::string_view, std::shared_ptr<const void>> take_body(SoupServerMessage* msg) {
    auto* text = static_cast<std::string*>(g_object_steal_data(G_OBJECT(msg), body_key));
    if (!text) return {};
    g_signal_handlers_disconnect_by_data(msg, text);
    std::shared_ptr<const std::string> owned(text);
    return {*owned, owned};
  }

  static bool has_body(SoupMessageHeaders* headers) {
    switch (soup_message_headers_get_encoding(headers)) {
      case SOUP_ENCODING_NONE: return false;
      case SOUP_ENCODING_CONTENT_LENGTH: return soup_message_headers_get_content_length(headers) > 0;
      default: return true;
    }
  }

  void serve(SoupServerMessage* msg, const char* path_c, GHashTable* query) {
    const BrowserAccess granted = access(msg, query);
    if (!granted) return answer_text(msg, granted.reason().status, granted.reason().text);
    SoupMessageHeaders* headers = soup_server_message_get_request_headers(msg);
    const std::string method = soup_server_message_get_method(msg);
    const std::string path = path_c;
    if (method == "POST") {
      if (path.starts_with("/ipc/")) return serve_command(msg, path.substr(5), headers);
#ifdef VIBREL_TEST_SEAMS
      if (path == dialogs_seam_path) return script_dialogs(msg);
      if (path == updater_seam_path) return script_updater(msg);
#endif
      return answer_text(msg, SOUP_STATUS_NOT_FOUND, "introuvable");
    }
    if (path == "/events") return open_stream(msg, window_of(headers));
    auto asset = load_asset(path);
    if (!asset) return answer_text(msg, SOUP_STATUS_NOT_FOUND, "introuvable");
    if (granted->set_cookie) {
      soup_message_headers_append(soup_server_message_get_response_headers(msg), "Set-Cookie",
                                  fmt::format("vibrel_token={}; Path=/; HttpOnly; SameSite=Strict", token_).c_str());
    }
    soup_server_message_set_status(msg, SOUP_STATUS_OK, nullptr);
    soup_message_headers_set_content_type(soup_server_message_get_response_headers(msg), asset->mime.c_str(), nullptr);
    GBytes* owned = bytes_taking(std::move(asset->bytes));
    soup_message_body_append_bytes(soup_server_message_get_response_body(msg), owned);
    g_bytes_unref(owned);
  }

  static std::string window_of(SoupMessageHeaders* headers) {
    const char* window = soup_message_headers_get_one(headers, "X-Vibrel-Window");
    return window ? window : "main";
  }

  // The client of `msg` has gone while its request was being answered: an
  // event stream ends at once, with its connection; a command's computation
  // may stop, and its answer is still written, for a client that has only
  // stopped sending.
  bool client_gone(SoupServerMessage* msg) {
    if (streams_.erase(msg)) {
      // Its last chunk cannot reach anyone: the write fails and the server
      // lets the message go.
      soup_message_body_complete(soup_server_message_get_response_body(msg));
      soup_server_message_unpause(msg);
      return true;
    }
    if (auto it = callers_.find(msg); it != callers_.end()) it->second->store(true);
    return false;
  }

  void open_stream(SoupServerMessage* msg, std::string window) {
    SoupMessageHeaders* out = soup_server_message_get_response_headers(msg);
    soup_message_headers_set_content_type(out, "text/event-stream", nullptr);
    soup_message_headers_set_encoding(out, SOUP_ENCODING_CHUNKED);
    soup_server_message_set_status(msg, SOUP_STATUS_OK, nullptr);
    SoupMessageBody* body = soup_server_message_get_response_body(msg);
    soup_message_body_set_accumulate(body, FALSE);
    static constexpr char hello[] = ": vibrel-sim\n\n";
    soup_message_body_append(body, SOUP_MEMORY_STATIC, hello, sizeof hello - 1);
    streams_.emplace(msg, std::move(window));
    g_signal_connect(msg, "finished", G_CALLBACK(+[](SoupServerMessage* m, gpointer self) {
                       static_cast<BrowserHost*>(self)->streams_.erase(m);
                     }),
                     this);
  }

  void serve_command(SoupServerMessage* msg, std::string command, SoupMessageHeaders* headers) {
    // The reply may come from any thread and after the client has gone:
    // the message is kept alive and answered on the main loop only.
    soup_server_message_pause(msg);
    g_object_ref(msg);
    struct Pending {
      BrowserHost* host;
      bool alive = true;
    };
    // Touched on the main loop only, which also runs this.
    auto* pending = new Pending{this};
    g_signal_connect_data(msg, "finished", G_CALLBACK(+[](SoupServerMessage* m, gpointer watch) {
                            auto* p = static_cast<Pending*>(watch);
                            p->alive = false;
                            p->host->callers_.erase(m);
                          }),
                          pending, nullptr, GConnectFlags(0));
    Reply reply([msg, pending](ReplyBody answer) {
      post_to_main([msg, pending, answer = std::move(answer)]() mutable {
        pending->host->callers_.erase(msg);
        if (pending->alive) {
          const HttpReply http = http_reply(answer.kind);
          soup_server_message_set_status(msg, http.status, nullptr);
          soup_message_headers_set_content_type(soup_server_message_get_response_headers(msg), http.content_type,
                                                nullptr);
          GBytes* owned = bytes_taking(std::move(answer.data));
          soup_message_body_append_bytes(soup_server_message_get_response_body(msg), owned);
          g_bytes_unref(owned);
          soup_server_message_unpause(msg);
        }
        g_signal_handlers_disconnect_matched(msg, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, pending);
        delete pending;
        g_object_unref(msg);
      });
    });
    // Told by the connections when the client hangs up while this is computed.
    callers_.emplace(msg, reply.caller_gone());
    const char* type = soup_message_headers_get_content_type(headers, nullptr);
    auto [body, body_owner] = take_body(msg);
    serve_request(*this, app_, Request{std::move(command), body, std::move(body_owner), type ? type : "", window_of(headers), reply});
  }

#ifdef VIBREL_TEST_SEAMS
  void script_dialogs(SoupServerMessage* msg) {
    if (auto added = scripted_dialogs_.add(take_body(msg).first); !added) {
      return answer_text(msg, added.reason().status, added.reason().text);
    }
    soup_server_message_set_status(msg, SOUP_STATUS_OK, nullptr);
    soup_server_message_set_response(msg, "application/json", SOUP_MEMORY_STATIC, "null", 4);
  }

  void script_updater(SoupServerMessage* msg) {
    auto updater = scripted_updater(take_body(msg).first, app_.updater->current_version());
    if (!updater) return answer_text(msg, updater.reason().status, updater.reason().text);
    app_.updater = std::move(*updater);
    soup_server_message_set_status(msg, SOUP_STATUS_OK, nullptr);
    soup_server_message_set_response(msg, "application/json", SOUP_MEMORY_STATIC, "null", 4);
  }

  ScriptedDialogs scripted_dialogs_;
#endif

  static constexpr char body_key[] = "vibrel-body";  // the gathered body, on its message

  Application app_;  // a copy: a test build may point its updater elsewhere
  const std::string token_;
  SoupServer* server_ = nullptr;
  std::optional<ConnectionKeeper> connections_;
  unsigned port_ = 0;
  std::set<std::string> windows_;
  std::map<SoupServerMessage*, std::string> streams_;  // event streams, with their window's label
  // Commands being computed, with the flag that tells a computation its caller has gone.
  std::map<SoupServerMessage*, std::shared_ptr<std::atomic<bool>>> callers_;
  EventListeners listening_;
};

}  // namespace

Failure run_browser_host(const Application& app) {
  auto* host = new BrowserHost(app);  // lives until the process ends
  if (Result<void> started = host->start(); !started) return started.take_error();
  end_on_signals(host->application());
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_main_loop_run(loop);
  return {"la boucle d'événements s'est arrêtée"};
}

}  // namespace vibrel::shell
