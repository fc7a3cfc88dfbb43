#pragma once
// The one seam between the viewer and its window toolkit. Everything above
// it (start-up order, exit handling, the worker and the routes) runs without
// a window; an implementation of Shell supplies the event loop, the window
// and the web view. Every callback runs on the UI thread.

#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "plorimeth-replay-viewer/common/request.h"

namespace viewer::platform {

struct WindowEvent {
    enum class Kind { close_requested, user_exit };
    Kind kind = Kind::close_requested;
    int exit_code = 0;  // of a user event
};

struct WindowSettings {
    std::string title;
    int width = 0;  // logical pixels
    int height = 0;
    std::string_view icon_png;  // empty or unreadable: the window has no icon
};

struct WebViewSettings {
    std::string scheme;     // served as a secure scheme
    std::string start_uri;  // of that scheme
    // The scheme's handler; the responder may be called from any thread.
    std::function<void(ViewerRequest, Responder)> protocol_request;
    // Each text that the top-level page posts through its message channel.
    std::function<void(std::string)> message;
    // The page's own process ended (crashed, or was ended for its memory):
    // why, in words. The window is blank until the page is loaded again.
    std::function<void(std::string)> page_ended;
    // What the window shows before the page has drawn itself. The window is
    // shown once the page's document exists, painted in the colour (a CSS
    // colour text) that `background_script` gives when run in that document,
    // else in `background`; so its first frame is the page's own background.
    // Without a script the window is shown at once in `background`.
    std::string background_script;
    std::string background;
};

class Shell {
public:
    virtual ~Shell() = default;
    // The event loop, with its handler of window events.
    virtual std::expected<void, std::string> create_event_loop(std::function<void(const WindowEvent&)> handler) = 0;
    virtual std::expected<void, std::string> create_window(const WindowSettings& settings) = 0;
    virtual std::expected<void, std::string> create_web_context(const std::filesystem::path& data_folder) = 0;
    virtual std::expected<void, std::string> create_web_view(WebViewSettings settings) = 0;
    // Loads the start page again in a new page process.
    virtual void reload_web_view() = 0;
    // Takes the window, and every other window of the viewer, off the screen
    // for good; when it returns the display server has been told. The loop
    // and the web view live on until the loop is left.
    virtual void hide_window() = 0;
    // Queues a user event with an exit code; safe from any thread.
    virtual void post_user_event(int exit_code) = 0;
    // Makes run() return with this code once the current event is handled.
    virtual void exit_loop(int exit_code) = 0;
    virtual int run() = 0;
};

}  // namespace viewer::platform
