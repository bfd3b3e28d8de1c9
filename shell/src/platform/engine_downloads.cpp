#include "platform/gtk/engine_downloads.h"

#include "text/ascii_case.h"

#include <libsoup/soup.h>

namespace tolvarin {
namespace {

// Refuses a download again should it still ask where to go; the engine writes nothing without a destination.
gboolean on_decide_destination(WebKitDownload* download, gchar*, gpointer) {
    webkit_download_cancel(download);
    return TRUE;
}

void on_download_started(WebKitWebContext*, WebKitDownload* download, gpointer) {
    g_signal_connect(download, "decide-destination", G_CALLBACK(on_decide_destination), nullptr);
    webkit_download_cancel(download);
}

bool asks_to_be_saved(WebKitURIResponse* response) {
    SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
    if (headers == nullptr) {
        return false;
    }
    char* disposition = nullptr;
    if (!soup_message_headers_get_content_disposition(headers, &disposition, nullptr)) {
        return false;
    }
    const bool attachment = ascii_equal_ignoring_case(disposition, "attachment");
    g_free(disposition);
    return attachment;
}

// The view's own choice for a response it cannot show, or one marked as an attachment, is a download.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        return FALSE;
    }
    auto* response_decision = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    if (webkit_response_policy_decision_is_mime_type_supported(response_decision) &&
        !asks_to_be_saved(webkit_response_policy_decision_get_response(response_decision))) {
        webkit_policy_decision_use(decision);
    } else {
        webkit_policy_decision_ignore(decision);
    }
    return TRUE;
}

} // namespace

void refuse_engine_downloads(WebKitWebContext* context, WebKitWebView* view) {
    g_signal_connect(context, "download-started", G_CALLBACK(on_download_started), nullptr);
    g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
}

} // namespace tolvarin
