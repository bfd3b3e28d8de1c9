#pragma once

#include "platform/gtk/gobject_ptr.h"
#include "platform/main_window.h"

#include <gtk/gtk.h>
#include <memory>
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

    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State();
};

} // namespace tolvarin
