// The desktop host: GTK 3 windows with a WebKitGTK web view each. Pages come
// from the embedded files on app://localhost/; a page's command is a fetch
// POST to app://localhost/ipc/<command>, answered later on the main thread.
// Events reach every page through window.__vibrelEmit(event, data), with the
// payload's JSON text as data, as the browser host's event stream carries it;
// the call is evaluated from the main loop and never waited for.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <fmt/format.h>

#include <clocale>
#include <cstddef>
#include <future>
#include <map>
#include <thread>

#include "base/result.hpp"
#include "config/version.hpp"
#include "shell/assets.hpp"
#include "shell/event_listeners.hpp"
#include "shell/host_request.hpp"
#include "shell/hosts.hpp"
#include "shell/http_reply.hpp"
#include "shell/post_to_main.hpp"
#include "shell/program_end.hpp"
#include "shell/refusals.hpp"
#include "shell/render_node.hpp"
#include "shell/scheme_stream.hpp"
#include "shell/window_icons.hpp"
#ifdef VIBREL_TEST_SEAMS
#include "shell/test_seams.hpp"
#endif

namespace vibrel::shell {

namespace {

void finish(WebKitURISchemeRequest* request, guint status, const char* type, std::string bytes) {
  const auto size = static_cast<gint64>(bytes.size());
  GBytes* owned = bytes_taking(std::move(bytes));
  GInputStream* stream = scheme_stream(owned);
  g_bytes_unref(owned);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, size);
  webkit_uri_scheme_response_set_status(response, status, nullptr);
  webkit_uri_scheme_response_set_content_type(response, type);
  // Headers given to the response replace every header field it had, the
  // Content-Type made by the call above included; the page reads the type
  // from the headers, so they name it themselves.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_set_content_type(headers, type, nullptr);
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

// WebKit names the page's language after the C library's locale and turns
// "C.UTF-8" into the tag "C", which the page's Intl formatters reject: the
// page would stop before drawing anything. A locale that names no language
// gets the tag WebKit itself gives the plain "C" locale.
void name_page_language(WebKitWebContext* context) {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string_view locale = current ? current : "C";
  if (locale == "C" || locale == "POSIX" || locale.starts_with("C.")) {
    const char* const languages[] = {"en-US", nullptr};
    webkit_web_context_set_preferred_languages(context, languages);
  }
}

class DesktopHost final : public Shell {
 public:
  DesktopHost(const Application& app, bool automation) : app_(app), automation_(automation) {}

  Result<void> start() {
    main_thread_ = std::this_thread::get_id();
    for (const auto& spec : app_.windows) {
      for (const auto* earlier = app_.windows.data(); earlier != &spec; ++earlier) {
        if (earlier->label == spec.label) return Result<void>::failure(duplicate_label(spec.label));
      }
    }
    set_up_context();
    for (const auto& spec : app_.windows) open_window(spec);
    if (app_.setup) {
      if (Result<void> done = app_.setup(*this); !done) return done;
    }
    return {};
  }

  Result<void> create_window(const WindowSpec& spec) override {
    if (windows_.count(spec.label)) return Result<void>::failure(duplicate_label(spec.label));
    open_window(spec);
    return {};
  }

  bool has_window(const std::string& label) const override { return windows_.count(label) > 0; }

  Result<void> focus_window(const std::string& label) override {
    auto it = windows_.find(label);
    if (it == windows_.end()) return Result<void>::failure(window_not_found_text(label));
    gtk_window_present(it->second->window);
    return {};
  }

  Result<void> close_window(const std::string& label) override {
    auto it = windows_.find(label);
    if (it == windows_.end()) return Result<void>::failure(window_not_found_text(label));
    gtk_window_close(it->second->window);
    return {};
  }

  void listen(const std::string& window, const std::string& event) override { listening_.add(window, event); }

  void emit(const std::string& event, const std::string& json_payload) override {
    std::string script = fmt::format("window.__vibrelEmit && window.__vibrelEmit({}, {});",
                                     nlohmann::json(event).dump(), nlohmann::json(json_payload).dump());
    post_to_main([this, event, script = std::move(script)] {
      for (const auto& [label, w] : windows_) {
        if (!listening_.listens(label, event)) continue;
        webkit_web_view_evaluate_javascript(w->view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                            nullptr);
      }
    });
  }

  void post(std::function<void()> task) override { post_to_main(std::move(task)); }

  std::optional<std::filesystem::path> ask_path(const FileDialog& dialog) override {
    // Waiting on the main thread would stop the loop that shows the dialog.
    if (std::this_thread::get_id() == main_thread_) return std::nullopt;
#ifdef VIBREL_TEST_SEAMS
    if (auto answer = scripted_dialogs_.next()) return *answer;
#endif
    auto answer = std::make_shared<std::promise<std::optional<std::filesystem::path>>>();
    auto chosen = answer->get_future();
    post_to_main([this, dialog, answer] { show_dialog(dialog, answer); });
    return chosen.get();
  }

  // The application as this host serves it: a test build may have pointed
  // its updater elsewhere.
  const Application& application() const { return app_; }

 private:
  struct Window {
    DesktopHost* host;
    std::string label;
    GtkWindow* window;
    WebKitWebView* view;
  };

  void set_up_context() {
    context_ = webkit_web_context_get_default();
    name_page_language(context_);
    webkit_web_context_register_uri_scheme(context_, "app", &DesktopHost::on_scheme, this, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_);
    webkit_security_manager_register_uri_scheme_as_secure(security, "app");
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "app");
    settings_ = page_settings(automation_);
    if (automation_) {
      webkit_web_context_set_automation_allowed(context_, TRUE);
      g_signal_connect(context_, "automation-started", G_CALLBACK(&DesktopHost::on_automation), this);
    }
  }

  /** The settings every window's page shares: a later page joins the first one's web process. */
  static WebKitSettings* page_settings(bool automation) {
    WebKitSettings* settings = webkit_settings_new();
    webkit_settings_set_enable_webaudio(settings, TRUE);
    // Under automation the pages' console goes to the program's own output
    // (standard error, whatever the setting's name says), where a test sees
    // a script error that would otherwise leave the window blank.
    webkit_settings_set_enable_write_console_messages_to_stdout(settings, automation);
    webkit_settings_set_enable_webgl(settings, TRUE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    // Without a graphics device the engine would composite the page's layers
    // on an emulated GPU and copy every frame back: the frame of the first
    // results then took over a second under Xvfb. Painting straight into the
    // window draws the same page (WebGL included) in a tenth of that.
    if (!has_render_node()) {
      webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    }
    return settings;
  }

  static std::string duplicate_label(const std::string& label) {
    return fmt::format("a window labelled `{}` already exists", label);
  }

  /**
   * A window showing the page that `spec` names. Its web view asks for the
   * page before the window is first drawn: the web process, which takes most
   * of the start-up, starts meanwhile, and the window shows its background
   * until the page paints.
   */
  void open_window(const WindowSpec& spec) {
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_set_name(window, spec.label.c_str());
    gtk_window_set_title(GTK_WINDOW(window), spec.title.c_str());
    gtk_window_set_default_size(GTK_WINDOW(window), spec.width, spec.height);
    paint_background(window, spec.background);
    add_view(window, spec);
    gtk_widget_show(window);
  }

  /** Puts a web view that loads the page `spec` names into a window not yet shown. */
  void add_view(GtkWidget* window, const WindowSpec& spec) {
    WebKitWebsitePolicies* policies =
        webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);
    // A later window's page runs in the first window's web process: starting
    // a process of its own would cost the window seconds before it shows text.
    WebKitWebView* related = windows_.empty() ? nullptr : windows_.begin()->second->view;
    GtkWidget* view = GTK_WIDGET(related ? g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related, "settings", settings_,
                                                        "website-policies", policies, "is-controlled-by-automation",
                                                        automation_, nullptr)
                                         : g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "settings", settings_,
                                                        "website-policies", policies, "is-controlled-by-automation",
                                                        automation_, nullptr));
    g_object_unref(policies);
    GdkRGBA background{spec.background.r / 255.0, spec.background.g / 255.0, spec.background.b / 255.0,
                       spec.background.a / 255.0};
    webkit_web_view_set_background_color(WEBKIT_WEB_VIEW(view), &background);

    gtk_container_add(GTK_CONTAINER(window), view);

    auto* entry = new Window{this, spec.label, GTK_WINDOW(window), WEBKIT_WEB_VIEW(view)};
    windows_[spec.label] = entry;
    g_signal_connect(view, "decide-policy", G_CALLBACK(&DesktopHost::on_policy), entry);
    g_signal_connect(view, "create", G_CALLBACK(+[](WebKitWebView*, WebKitNavigationAction*, gpointer) {
                       return static_cast<GtkWidget*>(nullptr);
                     }),
                     nullptr);
    if (automation_) {
      // The driver closes a window by the web view's close request, which then
      // goes the way of a user's close. Outside automation the request is
      // ignored, so a page's window.close() closes nothing.
      g_signal_connect(view, "close", G_CALLBACK(+[](WebKitWebView*, gpointer w) { gtk_window_close(GTK_WINDOW(w)); }),
                       window);
    }
    g_signal_connect(window, "delete-event", G_CALLBACK(&DesktopHost::on_delete), entry);
    g_signal_connect(window, "destroy", G_CALLBACK(&DesktopHost::on_destroy), entry);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), fmt::format("{}{}", desktop_origin, spec.page).c_str());
    gtk_widget_show(view);
  }

  static void paint_background(GtkWidget* window, Rgba c) {
    GtkCssProvider* css = gtk_css_provider_new();
    std::string rule = fmt::format("window {{ background-color: rgba({},{},{},{}); }}", c.r, c.g, c.b, c.a / 255.0);
    gtk_css_provider_load_from_data(css, rule.c_str(), -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(window), GTK_STYLE_PROVIDER(css),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);
  }

  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
    auto* w = static_cast<Window*>(data);
    if (w->host->app_.on_window_event) w->host->app_.on_window_event(*w->host, w->label, WindowEvent::CloseRequested);
    return FALSE;  // the close always goes ahead
  }

  static void on_destroy(GtkWidget*, gpointer data) {
    auto* w = static_cast<Window*>(data);
    DesktopHost* host = w->host;
    std::string label = w->label;
    host->windows_.erase(label);
    host->listening_.forget(label);
    delete w;
    if (host->app_.on_window_event) host->app_.on_window_event(*host, label, WindowEvent::Destroyed);
    if (host->windows_.empty()) end_program(host->app_, 0);
  }

  static gboolean on_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                            gpointer) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && uri && std::string_view(uri).starts_with(desktop_origin)) {
      webkit_policy_decision_use(decision);
    } else {
      webkit_policy_decision_ignore(decision);  // no other site, no new window
    }
    return TRUE;
  }

  const Window* window_of(WebKitWebView* view) const {
    for (const auto& [label, w] : windows_) {
      if (w->view == view) return w;
    }
    return nullptr;
  }

  static void on_scheme(WebKitURISchemeRequest* request, gpointer self) {
    static_cast<DesktopHost*>(self)->serve(request);
  }

  void serve(WebKitURISchemeRequest* request) {
    const Window* caller = window_of(webkit_uri_scheme_request_get_web_view(request));
    const char* method = webkit_uri_scheme_request_get_http_method(request);
    const char* page = caller ? webkit_web_view_get_uri(caller->view) : nullptr;
    SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
    AnnouncedLength length;
    if (headers && soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH) {
      length = soup_message_headers_get_content_length(headers);
    }
    auto target = desktop_access({webkit_uri_scheme_request_get_uri(request), method ? method : "", caller != nullptr,
                                  page ? std::optional<std::string_view>(page) : std::nullopt, length});
#ifdef VIBREL_TEST_SEAMS
    // Scripts come from the host's own pages only, as commands do.
    const bool own_page = caller && page && std::string_view(page).starts_with(desktop_origin);
    if (own_page && method && std::string_view(method) == "POST" && serve_seam(request)) return;
#endif
    if (!target) return refuse(request, target.reason());
    auto& [path, command] = *target;
    if (command) return serve_command(request, std::move(*command), caller->label, headers);
    auto asset = load_asset(path);
    if (!asset) return refuse(request, {404, "introuvable"});
    finish(request, 200, asset->mime.c_str(), std::move(asset->bytes));
  }

  static void refuse(WebKitURISchemeRequest* request, const HttpRefusal& refusal) {
    finish(request, refusal.status, http_reply(ReplyBody::Kind::Error).content_type, refusal.text);
  }

#ifdef VIBREL_TEST_SEAMS
  // A test's script to one of the paths of test_seams.hpp; false for another path.
  bool serve_seam(WebKitURISchemeRequest* request) {
    std::string_view path = webkit_uri_scheme_request_get_uri(request);
    if (!path.starts_with(desktop_origin)) return false;
    path.remove_prefix(desktop_origin.size() - 1);
    if (path != dialogs_seam_path && path != updater_seam_path && path != forget_seam_path) return false;
    auto body = read_body(request);
    Result<void, HttpRefusal> done = [&]() -> Result<void, HttpRefusal> {
      if (!body) return body.take_error();
      if (path == dialogs_seam_path) return scripted_dialogs_.add(*body);
      if (path == forget_seam_path) {
        // The document viewer's cache keeps no resource that no open page
        // uses: a closed window's images are dropped with it.
        webkit_web_context_set_cache_model(context_, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
        return {};
      }
      auto updater = scripted_updater(*body, app_.updater->current_version());
      if (!updater) return updater.take_error();
      app_.updater = std::move(*updater);
      return {};
    }();
    if (done) {
      finish(request, 200, "application/json", "null");
    } else {
      refuse(request, done.reason());
    }
    return true;
  }
#endif

  // The body, read up to one byte over the limit: a body that announced no
  // length is refused as soon as it is known to be too large.
  static Result<std::string, HttpRefusal> read_body(WebKitURISchemeRequest* request) {
    std::string body;
    GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
    if (!stream) return body;
    char chunk[65536];
    gssize n;
    while ((n = g_input_stream_read(stream, chunk, sizeof chunk, nullptr, nullptr)) > 0) {
      body.append(chunk, static_cast<std::size_t>(n));
      if (auto allowed = body_within_limit(body.size()); !allowed) {
        g_object_unref(stream);
        return allowed.take_error();
      }
    }
    g_object_unref(stream);
    return body;
  }

  void serve_command(WebKitURISchemeRequest* request, std::string command, const std::string& window,
                     SoupMessageHeaders* headers) {
    auto body = read_body(request);
    if (!body) return refuse(request, body.reason());
    const char* type = headers ? soup_message_headers_get_content_type(headers, nullptr) : nullptr;
    g_object_ref(request);
    Reply reply([request](ReplyBody answer) {
      post_to_main([request, answer = std::move(answer)]() mutable {
        const HttpReply http = http_reply(answer.kind);
        finish(request, http.status, http.content_type, std::move(answer.data));
        g_object_unref(request);
      });
    });
    auto owned = std::make_shared<const std::string>(std::move(*body));
    serve_request(*this, app_, Request{std::move(command), *owned, owned, type ? type : "", window, reply});
  }

  using Answer = std::shared_ptr<std::promise<std::optional<std::filesystem::path>>>;

  void show_dialog(const FileDialog& dialog, const Answer& answer) {
    GtkFileChooserAction action = dialog.kind == FileDialog::Kind::Open   ? GTK_FILE_CHOOSER_ACTION_OPEN
                                  : dialog.kind == FileDialog::Kind::Save ? GTK_FILE_CHOOSER_ACTION_SAVE
                                                                          : GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER;
    auto it = windows_.find("main");
    GtkWindow* parent = it == windows_.end() ? nullptr : it->second->window;
    GtkFileChooserNative* chooser = gtk_file_chooser_native_new(dialog.title.c_str(), parent, action, nullptr, nullptr);
    GtkFileChooser* fc = GTK_FILE_CHOOSER(chooser);
    if (dialog.filter) {
      GtkFileFilter* filter = gtk_file_filter_new();
      gtk_file_filter_set_name(filter, dialog.filter->name.c_str());
      for (const auto& ext : dialog.filter->extensions) gtk_file_filter_add_pattern(filter, ("*." + ext).c_str());
      gtk_file_chooser_add_filter(fc, filter);
    }
    if (dialog.kind == FileDialog::Kind::Save) {
      gtk_file_chooser_set_do_overwrite_confirmation(fc, TRUE);
      gtk_file_chooser_set_current_name(fc, dialog.proposed_name.c_str());
    }
    if (dialog.start_folder) gtk_file_chooser_set_current_folder(fc, dialog.start_folder->c_str());
    auto* pending = new Answer(answer);
    g_signal_connect(chooser, "response", G_CALLBACK(+[](GtkNativeDialog* d, gint response, gpointer data) {
                       auto* promise = static_cast<Answer*>(data);
                       std::optional<std::filesystem::path> chosen;
                       if (response == GTK_RESPONSE_ACCEPT) {
                         // A choice that is not a local file counts as cancelled.
                         if (char* path = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(d))) {
                           chosen = std::filesystem::path(path);
                           g_free(path);
                         }
                       }
                       (*promise)->set_value(std::move(chosen));
                       delete promise;
                       g_object_unref(d);
                     }),
                     pending);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
  }

  static WebKitWebView* on_automation_view(WebKitAutomationSession*, gpointer self) {
    auto* host = static_cast<DesktopHost*>(self);
    auto it = host->windows_.find("main");
    return it == host->windows_.end() ? nullptr : it->second->view;
  }

  static void on_automation(WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, "vibrel-sim");
    webkit_application_info_set_version(info, program_version_major, program_version_minor,
                                        program_version_patch);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(&DesktopHost::on_automation_view), self);
  }

  Application app_;  // a copy: a test build may point its updater elsewhere
  const bool automation_;
  std::thread::id main_thread_;
  WebKitWebContext* context_ = nullptr;
  WebKitSettings* settings_ = nullptr;  // every page's, kept for the life of the process
  std::map<std::string, Window*> windows_;
  EventListeners listening_;
#ifdef VIBREL_TEST_SEAMS
  ScriptedDialogs scripted_dialogs_;
#endif
};

}  // namespace

bool desktop_available(int& argc, char**& argv) {
  // Without a graphics device the pages paint in software (see page_settings)
  // and neither the toolkit nor the engine's DMA-BUF renderer draws with GL in
  // this process. Their probes would load the software GL driver before the
  // web process is even started, a fifth of a second of the launch; the engine
  // still loads it here once, but only after starting the web process. Set
  // before the toolkit starts any thread; a user's own setting of either stands.
  if (!has_render_node()) {
    g_setenv("GDK_GL", "disable", FALSE);
    g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", FALSE);
  }
  return gtk_init_check(&argc, &argv);
}

Failure run_desktop_host(const Application& app, bool automation) {
  // Every window, the manual's included, carries the maker's mark.
  GList* icons = window_icons();
  gtk_window_set_default_icon_list(icons);
  g_list_free_full(icons, g_object_unref);
  auto* host = new DesktopHost(app, automation);  // lives until the process ends
  if (Result<void> started = host->start(); !started) return started.take_error();
  end_on_signals(host->application());
  gtk_main();
  return {"la boucle d'événements s'est arrêtée"};
}

}  // namespace vibrel::shell
