#pragma once

#include "platform/uri_scheme.h"
#include "values/rgba_image.h"
#include "values/window_settings.h"

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolvarin {

// A channel that page scripts post to with window.webkit.messageHandlers.<name>.postMessage(value).
struct ScriptMessageHandler {
    std::string name;
    // Runs on the main thread with the posted message (a posted text as it is, any other value as its JSON
    // text) and the address committed in the web view's top frame.
    std::function<void(std::string message, std::string page_uri)> on_message;
};

// Settles a message posted to a reply handler: the page's promise resolves with the text. Callable once, from
// any thread. Dropped without being called, it lets the promise resolve with undefined.
using MessageReply = std::function<void(std::string text)>;

// A channel that page scripts post to with window.webkit.messageHandlers.<name>.postMessage(value) and whose
// promise the shell settles.
struct ScriptReplyHandler {
    std::string name;
    // Runs on the main thread with the posted value's texts (a list of texts; any other value gives none),
    // the address committed in the web view's top frame and the reply.
    std::function<void(std::vector<std::string> texts, std::string page_uri, MessageReply reply)> on_message;
};

// How the web view of a window is set up before it loads its first page.
struct WebViewSetup {
    // Names the profile folders under the user's XDG data and cache folders, where local storage and
    // cookies outlive the process (unless the window is incognito).
    std::string profile_name;
    std::string start_uri;
    std::vector<UriScheme> schemes; // each registered as secure and CORS-enabled
    // Run in the top frame before any of the page's own scripts, in this order, on every page load. Never in
    // subframes: the bridge script holds the launch's key, and a call is judged by the top page's address.
    std::vector<std::string> document_start_scripts;
    std::vector<ScriptMessageHandler> message_handlers;
    std::vector<ScriptReplyHandler> reply_handlers;
};

struct WindowSize {
    int width = 0;
    int height = 0;
};

// The main window and its web view. Every member runs on the main thread only.
class MainWindow {
  public:
    // Creates, shows and focuses the window as its settings say, with the icon when there is one, and starts
    // loading the start page. on_closed runs once the window is gone (closed by the user, by the page or by
    // an automation session).
    static std::expected<MainWindow, std::string> open(const WindowSettings& settings,
                                                       const std::optional<RgbaImage>& icon,
                                                       WebViewSetup setup, std::function<void()> on_closed);

    MainWindow(MainWindow&&) noexcept;
    MainWindow& operator=(MainWindow&&) noexcept;
    ~MainWindow();

    // Runs the script in the page's main frame; its result and errors are dropped.
    void evaluate_script(const std::string& script);

    std::string title() const;
    WindowSize inner_size() const; // logical units
    int scale_factor() const;
    bool is_focused() const;
    bool is_visible() const;
    bool is_maximized() const;
    std::string page_uri() const; // the web view's current address

    // The backend's handles (platform/gtk/main_window_state.h), for platform code that adds to the window.
    struct State;
    const State& state() const { return *state_; }

  private:
    explicit MainWindow(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

} // namespace tolvarin
