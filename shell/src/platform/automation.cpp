#if TOLVARIN_AUTOMATION

#include "platform/gtk/automation.h"

#include <cstdlib>
#include <memory>

namespace tolvarin {
namespace {

// The web view may be gone when a later session asks for it; a weak reference then reads as null.
struct WeakWebView {
    GWeakRef view;
    explicit WeakWebView(WebKitWebView* web_view) { g_weak_ref_init(&view, web_view); }
    WeakWebView(const WeakWebView&) = delete;
    WeakWebView& operator=(const WeakWebView&) = delete;
    ~WeakWebView() { g_weak_ref_clear(&view); }
};

void free_weak_web_view(gpointer data, GClosure*) {
    std::unique_ptr<WeakWebView>(static_cast<WeakWebView*>(data));
}

// The session gets the one window there is; a request for a further tab or window is refused with null.
WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data) {
    auto* weak = static_cast<WeakWebView*>(data);
    gpointer view = g_weak_ref_get(&weak->view);
    if (view == nullptr) {
        return nullptr;
    }
    g_object_unref(view); // the window keeps the view alive; the session only borrows it
    return WEBKIT_WEB_VIEW(view);
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, g_get_application_name());
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    auto* main_view = static_cast<WebKitWebView*>(data);
    g_signal_connect_data(session, "create-web-view", G_CALLBACK(on_create_web_view),
                          std::make_unique<WeakWebView>(main_view).release(), free_weak_web_view,
                          GConnectFlags{});
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer window) {
    if (event == WEBKIT_LOAD_FINISHED) {
        gtk_widget_destroy(GTK_WIDGET(window));
    }
}

} // namespace

void allow_automation(WebKitWebContext* context, WebKitWebView* main_web_view) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect_object(context, "automation-started", G_CALLBACK(on_automation_started), main_web_view,
                            GConnectFlags{});
}

void close_after_first_load_if_asked(WebKitWebView* web_view, GtkWidget* window) {
    if (std::getenv("TOLVARIN_EXIT_AFTER_LOAD") != nullptr) {
        g_signal_connect_object(web_view, "load-changed", G_CALLBACK(on_load_changed), window,
                                GConnectFlags{});
    }
}

} // namespace tolvarin

#endif
