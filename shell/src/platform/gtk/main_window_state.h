#pragma once

#include "platform/gtk/gobject_ptr.h"
#include "platform/main_window.h"
#include "platform/restart_pacing.h"

#include <functional>
#include <gtk/gtk.h>
#include <memory>
#include <string>
#include <vector>
#include <webkit2/webkit2.h>

namespace tolvarin {

struct MessageChannel {
    ScriptMessageHandler handler;
    MainWindow::State* window = nullptr;
};

struct ReplyChannel {
    ScriptReplyHandler handler;
    MainWindow::State* window = nullptr;
};

// The backend's side of a MainWindow. Platform code that adds behaviour to the window (window queries and
// commands for the bridge, drag and drop) reaches GTK and WebKit through these handles.
struct MainWindow::State {
    GObjectPtr<WebKitWebContext> context;
    GObjectPtr<WebKitUserContentManager> content;
    GObjectPtr<GtkWidget> window;
    GObjectPtr<GtkWidget> layout; // the window's child: an optional menu bar, then the web view
    GObjectPtr<WebKitWebView> web_view;
    std::vector<std::unique_ptr<MessageChannel>> channels;
    std::vector<std::unique_ptr<ReplyChannel>> reply_channels;
    std::function<void()> on_closed;
    bool destroyed = false;
    std::string start_uri;
    // What each scheme must hear when the page it served goes; also when its web process ends.
    std::vector<std::function<void()>> page_left_reports;
    RestartPacing restarts;
    guint restart_source = 0; // a new web process waiting to be started

    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State();
};

} // namespace tolvarin
