/*
 * Copies the view's address at each load commit onto the view under a private key, and reads it
 * back; a view never tracked, or not yet committed, reads as "".
 */
#include "platform/gtk/committed_page.h"

namespace tolvarin {
namespace {

constexpr const char* committed_key = "tolvarin-committed-page";

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
    if (event != WEBKIT_LOAD_COMMITTED) {
        return;
    }
    const char* address = webkit_web_view_get_uri(view);
    // Setting the key again frees the previous copy with g_free; a null address is kept as "".
    g_object_set_data_full(G_OBJECT(view), committed_key, g_strdup(address != nullptr ? address : ""),
                           g_free);
}

} // namespace

void track_committed_page(WebKitWebView* view) {
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
}

std::string committed_page(WebKitWebView* view) {
    const auto* address = static_cast<const char*>(g_object_get_data(G_OBJECT(view), committed_key));
    return address != nullptr ? address : "";
}

} // namespace tolvarin
