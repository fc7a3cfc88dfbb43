#include "plorimeth-replay-viewer/platform/gtk_shell.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include "plorimeth-replay-viewer/common/navigation.h"
#include "plorimeth-replay-viewer/common/request.h"

namespace viewer::platform {
namespace {

// The message channel lives in its own script world and is reached only
// through a bridge that is injected into the top-level document of the
// viewer scheme. Inner frames therefore have no channel of their own, and a
// page of any other origin never gets one.
constexpr const char* kMessageHandler = "plorimeth";
constexpr const char* kHostWorld = "plorimeth-host";

// In the page's world: window.webkit.messageHandlers.plorimeth.postMessage(text)
// hands the text to the bridge as a DOM event.
constexpr const char* kPageShim = R"JS((function () {
  const post = (text) => document.dispatchEvent(
      new CustomEvent("plorimeth-host-message", { detail: String(text) }));
  const channel = Object.freeze({ postMessage: post });
  Object.defineProperty(window, "webkit", {
    value: Object.freeze({ messageHandlers: Object.freeze({ plorimeth: channel }) }),
  });
})();)JS";

// In the host world: forwards the page's texts to the application.
constexpr const char* kHostBridge = R"JS(document.addEventListener("plorimeth-host-message", (event) => {
  if (typeof event.detail === "string") window.webkit.messageHandlers.plorimeth.postMessage(event.detail);
});)JS";

// In every frame of the page's world: the web view cannot read a request body
// that refers to a Blob (a File, a FormData with a file, a stream): reading it
// ends the process. Such bodies are therefore turned into their bytes before
// the request leaves the page; bytes and texts pass unchanged.
constexpr const char* kBodyGuard = R"JS((function () {
  const plain = (body) => body == null || typeof body === "string" || body instanceof ArrayBuffer ||
      ArrayBuffer.isView(body) || body instanceof URLSearchParams;
  const bytesOf = async (body) => {
    const response = new Response(body);
    return { bytes: new Uint8Array(await response.arrayBuffer()), type: response.headers.get("Content-Type") };
  };
  const fetchOriginal = window.fetch;
  window.fetch = async function (input, init) {
    if (init && "body" in init && !plain(init.body)) {
      const { bytes, type } = await bytesOf(init.body);
      const headers = new Headers(init.headers);
      if (type && !headers.has("Content-Type")) headers.set("Content-Type", type);
      return fetchOriginal.call(this, input, Object.assign({}, init, { headers, body: bytes }));
    }
    if (input instanceof Request && !(init && "body" in init) && input.method !== "GET" && input.method !== "HEAD") {
      const bytes = new Uint8Array(await input.clone().arrayBuffer());
      return fetchOriginal.call(this, input, Object.assign({}, init, { body: bytes }));
    }
    return fetchOriginal.call(this, input, init);
  };
  const sendOriginal = XMLHttpRequest.prototype.send;
  XMLHttpRequest.prototype.send = function (body) {
    const documentBody = typeof Document !== "undefined" && body instanceof Document;
    if (plain(body) || documentBody) return sendOriginal.call(this, body);
    bytesOf(body).then(({ bytes, type }) => {
      if (body instanceof FormData && type) this.setRequestHeader("Content-Type", type);
      sendOriginal.call(this, bytes);
    }, () => this.abort());
  };
  if (navigator.sendBeacon) {
    const beaconOriginal = navigator.sendBeacon.bind(navigator);
    navigator.sendBeacon = (url, data) => {
      if (plain(data)) return beaconOriginal(url, data);
      bytesOf(data).then(({ bytes }) => beaconOriginal(url, bytes), () => {});
      return true;
    };
  }
})();)JS";

struct PendingAnswer {
    WebKitURISchemeRequest* request;
    std::optional<ViewerResponse> response;  // none: the request was dropped
};

gboolean finish_request(gpointer data) {
    auto* pending = static_cast<PendingAnswer*>(data);
    WebKitURISchemeRequest* request = pending->request;
    if (pending->response) {
        ViewerResponse& answer = *pending->response;
        auto* body = new std::string(std::move(answer.body));
        GBytes* bytes = g_bytes_new_with_free_func(
            body->data(), body->size(), [](gpointer text) { delete static_cast<std::string*>(text); }, body);
        GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
        WebKitURISchemeResponse* response =
            webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
        webkit_uri_scheme_response_set_status(response, answer.status, nullptr);
        SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
        for (const auto& [name, value] : answer.headers) {
            soup_message_headers_append(headers, name.c_str(), value.c_str());
            if (g_ascii_strcasecmp(name.c_str(), "Content-Type") == 0) {
                webkit_uri_scheme_response_set_content_type(response, value.c_str());
            }
        }
        webkit_uri_scheme_response_set_http_headers(response, headers);
        webkit_uri_scheme_request_finish_with_response(request, response);
        g_object_unref(response);
        g_object_unref(stream);
        g_bytes_unref(bytes);
    } else {
        // A dropped answer fails the page's request instead of leaving it
        // pending for ever.
        GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_CANCELLED, "The request was not answered");
        webkit_uri_scheme_request_finish_error(request, error);
        g_error_free(error);
    }
    g_object_unref(request);
    delete pending;
    return G_SOURCE_REMOVE;
}

// Called from the worker thread; the answer is delivered on the UI thread.
class SchemeResponder {
public:
    explicit SchemeResponder(WebKitURISchemeRequest* request) : request_(request) {}
    SchemeResponder(SchemeResponder&& other) noexcept : request_(std::exchange(other.request_, nullptr)) {}
    SchemeResponder& operator=(SchemeResponder&&) = delete;
    ~SchemeResponder() {
        if (request_ != nullptr) deliver(std::nullopt);
    }

    void operator()(ViewerResponse response) { deliver(std::move(response)); }

private:
    void deliver(std::optional<ViewerResponse> response) {
        auto* pending = new PendingAnswer{std::exchange(request_, nullptr), std::move(response)};
        // Never waits for the UI thread, which joins the worker at exit.
        g_idle_add_full(G_PRIORITY_DEFAULT, finish_request, pending, nullptr);
    }
    WebKitURISchemeRequest* request_;
};

// The body as the page sent it, or none when it cannot be read. An empty body
// has no stream at all.
std::optional<std::string> read_body(WebKitURISchemeRequest* request) {
    std::string body;
    GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
    if (stream == nullptr) return body;
    char buffer[65536];
    bool complete = false;
    for (;;) {
        gsize read = 0;
        if (!g_input_stream_read_all(stream, buffer, sizeof buffer, &read, nullptr, nullptr)) break;
        body.append(buffer, read);
        if (read < sizeof buffer) {
            complete = true;
            break;
        }
    }
    g_object_unref(stream);
    if (!complete) return std::nullopt;
    return body;
}

class GtkShell final : public Shell {
public:
    ~GtkShell() override {
        if (window_ != nullptr) gtk_widget_destroy(window_);
        if (context_ != nullptr) g_object_unref(context_);
        if (window_css_ != nullptr) g_object_unref(window_css_);
    }

    std::expected<void, std::string> create_event_loop(std::function<void(const WindowEvent&)> handler) override {
        // GTK is not given the command line: every argument belongs to the viewer.
        if (!gtk_init_check(nullptr, nullptr)) return std::unexpected("cannot open a display for the window");
        handler_ = std::move(handler);
        // Ctrl+C in the terminal, or an end asked by the session, closes the
        // viewer as its window's close button does, so the open recording's
        // session folder is removed on the way out instead of left behind.
        g_unix_signal_add(SIGINT, on_stop_signal, this);
        g_unix_signal_add(SIGTERM, on_stop_signal, this);
        g_unix_signal_add(SIGHUP, on_stop_signal, this);
        return {};
    }

    std::expected<void, std::string> create_window(const WindowSettings& settings) override {
        window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        if (window_ == nullptr) return std::unexpected("cannot create the window");
        gtk_window_set_title(GTK_WINDOW(window_), settings.title.c_str());
        gtk_window_set_default_size(GTK_WINDOW(window_), settings.width, settings.height);
        set_icon(settings.icon_png);
        g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete_event), this);
        return {};
    }

    std::expected<void, std::string> create_web_context(const std::filesystem::path& data_folder) override {
        const std::string data = data_folder.string();
        const std::string cache = (data_folder / "cache").string();
        WebKitWebsiteDataManager* data_manager = webkit_website_data_manager_new(
            "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
        context_ = webkit_web_context_new_with_website_data_manager(data_manager);
        g_object_unref(data_manager);
        if (context_ == nullptr) return std::unexpected("cannot create the web view context");
        return {};
    }

    std::expected<void, std::string> create_web_view(WebViewSettings settings) override {
        settings_ = std::move(settings);
        webkit_web_context_register_uri_scheme(context_, settings_.scheme.c_str(), on_scheme_request, this, nullptr);
        WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_);
        webkit_security_manager_register_uri_scheme_as_secure(security, settings_.scheme.c_str());
        webkit_security_manager_register_uri_scheme_as_cors_enabled(security, settings_.scheme.c_str());

        WebKitUserContentManager* content = webkit_user_content_manager_new();
        g_signal_connect(content, (std::string("script-message-received::") + kMessageHandler).c_str(),
                         G_CALLBACK(on_script_message), this);
        if (!webkit_user_content_manager_register_script_message_handler_in_world(content, kMessageHandler,
                                                                                  kHostWorld)) {
            g_object_unref(content);
            return std::unexpected("cannot register the page's message channel");
        }
        const std::string own_pages = settings_.scheme + "://*/*";
        const char* allow[] = {own_pages.c_str(), nullptr};
        WebKitUserScript* shim = webkit_user_script_new(kPageShim, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
        WebKitUserScript* bridge =
            webkit_user_script_new_for_world(kHostBridge, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kHostWorld, allow, nullptr);
        // Frames written from source text have no address of the scheme, so the
        // guard is given to every frame; it only changes how bodies are sent.
        WebKitUserScript* body_guard =
            webkit_user_script_new(kBodyGuard, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
        webkit_user_content_manager_add_script(content, body_guard);
        webkit_user_script_unref(body_guard);
        webkit_user_content_manager_add_script(content, shim);
        webkit_user_content_manager_add_script(content, bridge);
        webkit_user_script_unref(shim);
        webkit_user_script_unref(bridge);

        view_ = WEBKIT_WEB_VIEW(
            g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "user-content-manager", content, nullptr));
        g_object_unref(content);
        if (view_ == nullptr) return std::unexpected("cannot create the web view");
        g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
        g_signal_connect(view_, "create", G_CALLBACK(on_create), nullptr);
        g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_web_process_terminated), this);
        g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
        g_signal_connect(view_, "load-failed", G_CALLBACK(on_load_failed), this);
        paint_background(settings_.background);
        gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
        gtk_widget_show(GTK_WIDGET(view_));
        if (settings_.background_script.empty()) show_window();
        webkit_web_view_load_uri(view_, settings_.start_uri.c_str());
        return {};
    }

    void reload_web_view() override {
        if (view_ != nullptr) webkit_web_view_load_uri(view_, settings_.start_uri.c_str());
    }

    void hide_window() override {
        hidden_ = true;
        if (window_ == nullptr) return;
        GdkDisplay* display = gtk_widget_get_display(window_);
        // The file chooser and an open list's menu are windows of their own.
        // Hiding one runs its handlers, which may destroy another of them:
        // each is kept alive until the walk is over.
        GList* windows = gtk_window_list_toplevels();
        for (GList* item = windows; item != nullptr; item = item->next) g_object_ref(item->data);
        for (GList* item = windows; item != nullptr; item = item->next) gtk_widget_hide(GTK_WIDGET(item->data));
        g_list_free_full(windows, g_object_unref);
        // A menu that was open held the pointer; hidden, it would keep the
        // user's pointer away from every other window until the process ends.
        gdk_seat_ungrab(gdk_display_get_default_seat(display));
        // The unmap requests would otherwise wait in the connection's buffer
        // while the loop is kept from running, and the window stay drawn.
        gdk_display_sync(display);
    }

    void post_user_event(int exit_code) override {
        // Queued even when posted from the UI thread, like any other event.
        auto* code = new int(exit_code);
        g_idle_add_full(G_PRIORITY_DEFAULT, on_user_event, new std::pair<GtkShell*, int*>(this, code), nullptr);
    }

    void exit_loop(int exit_code) override {
        exit_code_ = exit_code;
        exit_requested_ = true;
        if (gtk_main_level() > 0) gtk_main_quit();
    }

    int run() override {
        if (!exit_requested_) gtk_main();
        return exit_code_;
    }

private:
    void set_icon(std::string_view png) {
        if (png.empty()) return;
        GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
        const bool loaded =
            gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(png.data()), png.size(), nullptr) &&
            gdk_pixbuf_loader_close(loader, nullptr);
        if (GdkPixbuf* icon = loaded ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr) {
            gtk_window_set_icon(GTK_WINDOW(window_), icon);
        }
        if (!loaded) gdk_pixbuf_loader_close(loader, nullptr);
        g_object_unref(loader);
    }

    // The window and the web view are painted in the colour before anything
    // of the page is drawn: GTK's own window colour or the web view's white
    // would otherwise show first.
    void paint_background(const std::string& colour) {
        GdkRGBA rgba;
        if (colour.empty() || !gdk_rgba_parse(&rgba, colour.c_str())) return;
        webkit_web_view_set_background_color(view_, &rgba);
        if (window_css_ == nullptr) {
            window_css_ = gtk_css_provider_new();
            gtk_style_context_add_provider(gtk_widget_get_style_context(window_), GTK_STYLE_PROVIDER(window_css_),
                                           GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        }
        const std::string rule = "window { background-color: " + colour + "; }";
        gtk_css_provider_load_from_data(window_css_, rule.c_str(), -1, nullptr);
    }

    void show_window() {
        if (window_shown_ || hidden_) return;
        window_shown_ = true;
        gtk_widget_show(window_);
    }

    // The page's document exists: its background decides the window's, and
    // the window is shown. A page that never gets that far (its load failed,
    // its process ended) shows the window too, so no run is left invisible.
    static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
        auto* shell = static_cast<GtkShell*>(self);
        if (shell->window_shown_) return;
        if (event == WEBKIT_LOAD_FINISHED) {
            if (!shell->background_pending_) shell->show_window();
            return;
        }
        if (event != WEBKIT_LOAD_COMMITTED) return;
        shell->background_pending_ = true;
        const std::string& script = shell->settings_.background_script;
        webkit_web_view_evaluate_javascript(view, script.c_str(), static_cast<gssize>(script.size()), kHostWorld,
                                            nullptr, nullptr, on_background_known, shell);
    }

    static void on_background_known(GObject* view, GAsyncResult* result, gpointer self) {
        auto* shell = static_cast<GtkShell*>(self);
        shell->background_pending_ = false;
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
        if (value != nullptr && jsc_value_is_string(value)) {
            char* colour = jsc_value_to_string(value);
            if (colour != nullptr) shell->paint_background(colour);
            g_free(colour);
        }
        if (value != nullptr) g_object_unref(value);
        if (error != nullptr) g_error_free(error);
        shell->show_window();
    }

    static gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, char*, GError*, gpointer self) {
        static_cast<GtkShell*>(self)->show_window();
        return FALSE;
    }

    void dispatch(const WindowEvent& event) {
        if (handler_) handler_(event);
    }

    static gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer self) {
        static_cast<GtkShell*>(self)->dispatch({WindowEvent::Kind::close_requested, 0});
        return TRUE;  // the shell, not GTK, closes the window
    }

    static gboolean on_stop_signal(gpointer self) {
        static_cast<GtkShell*>(self)->dispatch({WindowEvent::Kind::close_requested, 0});
        return G_SOURCE_CONTINUE;
    }

    static gboolean on_user_event(gpointer data) {
        auto* event = static_cast<std::pair<GtkShell*, int*>*>(data);
        const int code = *event->second;
        GtkShell* shell = event->first;
        delete event->second;
        delete event;
        shell->dispatch({WindowEvent::Kind::user_exit, code});
        return G_SOURCE_REMOVE;
    }

    static void on_scheme_request(WebKitURISchemeRequest* request, gpointer self) {
        auto* shell = static_cast<GtkShell*>(self);
        ViewerRequest viewer_request;
        const char* method = webkit_uri_scheme_request_get_http_method(request);
        viewer_request.method = method != nullptr ? method : "GET";
        viewer_request.uri = webkit_uri_scheme_request_get_uri(request);
        if (SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request)) {
            soup_message_headers_foreach(
                headers,
                [](const char* name, const char* value, gpointer list) {
                    static_cast<HeaderList*>(list)->emplace_back(name, value);
                },
                &viewer_request.headers);
        }
        g_object_ref(request);
        SchemeResponder responder(request);
        std::optional<std::string> body = read_body(request);
        if (!body) {
            responder(make_viewer_response(route_error("The request body could not be read")));
            return;
        }
        viewer_request.body = std::move(*body);
        shell->settings_.protocol_request(std::move(viewer_request), Responder(std::move(responder)));
    }

    static void on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self) {
        JSCValue* value = webkit_javascript_result_get_js_value(result);
        if (!jsc_value_is_string(value)) return;
        char* text = jsc_value_to_string(value);
        std::string body = text != nullptr ? text : "";
        g_free(text);
        auto* shell = static_cast<GtkShell*>(self);
        if (shell->settings_.message) shell->settings_.message(std::move(body));
    }

    static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                     gpointer) {
        if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
        WebKitNavigationAction* action =
            webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        if (uri != nullptr && navigation_allowed(uri)) {
            webkit_policy_decision_use(decision);
        } else {
            webkit_policy_decision_ignore(decision);
        }
        return TRUE;
    }

    static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

    // The page is gone with its process and the window is blank: the error
    // output says why, and the viewer decides what comes next.
    static void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self) {
        const char* why = reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "it exceeded its memory limit"
                          : reason == WEBKIT_WEB_PROCESS_CRASHED             ? "it crashed"
                                                                             : "it was ended";
        std::fprintf(stderr, "plorimeth-replay: the page's web process ended: %s\n", why);
        auto* shell = static_cast<GtkShell*>(self);
        shell->show_window();
        if (shell->settings_.page_ended) shell->settings_.page_ended(why);
    }

    std::function<void(const WindowEvent&)> handler_;
    WebViewSettings settings_;
    GtkWidget* window_ = nullptr;
    WebKitWebContext* context_ = nullptr;
    WebKitWebView* view_ = nullptr;
    int exit_code_ = 0;
    bool exit_requested_ = false;
    bool window_shown_ = false;
    bool hidden_ = false;  // for good: the viewer is closing
    bool background_pending_ = false;
    GtkCssProvider* window_css_ = nullptr;
};

}  // namespace

std::unique_ptr<Shell> create_gtk_shell() { return std::make_unique<GtkShell>(); }

}  // namespace viewer::platform
