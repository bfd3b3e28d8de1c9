/*
 * Connects a UriScheme to WebKit. Registration marks the scheme secure and CORS-enabled, and hands
 * WebKit a heap copy of the scheme as callback data, which free_scheme deletes. Each request
 * arrives in on_request on the main thread, is copied into a UriSchemeRequest and is wrapped in a
 * shared PendingRequest. It is then passed to the handler at once or, for a scheme that reads
 * bodies, after reads_body and read_body have settled how the body is read. Every responder made
 * for one request shares its PendingRequest, so only the first answer is finished; answers given
 * on other threads are posted to the main thread, where finish builds WebKit's response.
 */
#include "platform/gtk/uri_scheme_registration.h"

#include "platform/event_loop.h"
#include "platform/gtk/body_reading.h"
#include "platform/gtk/committed_page.h"
#include "platform/gtk/gobject_ptr.h"
#include "text/ascii_case.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <libsoup/soup.h>
#include <memory>
#include <optional>

namespace tolvarin {
namespace {

// A request between its arrival and its answer. The last reference may be dropped on a worker thread;
// WebKit's objects are released on the main thread only.
class PendingRequest {
  public:
    // Takes a reference of its own so the WebKit request stays alive after the scheme callback
    // returns, for as long as any responder or pending read holds this object.
    explicit PendingRequest(WebKitURISchemeRequest* request) : request_(request) { g_object_ref(request_); }
    PendingRequest(const PendingRequest&) = delete;
    PendingRequest& operator=(const PendingRequest&) = delete;
    ~PendingRequest() {
        if (is_main_thread()) {
            g_object_unref(request_);
        } else {
            // The pointer is copied into the task because this object is already gone when the
            // task runs on the main thread.
            post_to_main_thread([request = request_] { g_object_unref(request); });
        }
    }

    // True for the first caller only: a request is answered once.
    bool claim() { return !answered_.exchange(true); }
    WebKitURISchemeRequest* get() const { return request_; }

  private:
    WebKitURISchemeRequest* request_;
    std::atomic<bool> answered_ = false;
};

// The GBytes free function for finish: it deletes the vector whose storage the GBytes was lent.
void free_bytes(gpointer data) {
    std::unique_ptr<std::vector<std::uint8_t>>(static_cast<std::vector<std::uint8_t>*>(data));
}

void finish(WebKitURISchemeRequest* request, UriSchemeAnswer answer) {
    // The body is moved to the heap so its storage stays in place while the GBytes and stream
    // point into it; after release below, the GBytes owns it and frees it through free_bytes.
    auto body = std::make_unique<std::vector<std::uint8_t>>(std::move(answer.body));
    const auto length = static_cast<gint64>(body->size());
    GBytes* bytes = g_bytes_new_with_free_func(body->data(), body->size(), free_bytes, body.get());
    body.release();
    auto stream = GObjectPtr<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(bytes));
    // The memory stream holds its own reference to the bytes, so this one can be dropped now.
    g_bytes_unref(bytes);

    auto response =
        GObjectPtr<WebKitURISchemeResponse>::adopt(webkit_uri_scheme_response_new(stream.get(), length));
    webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(answer.status), nullptr);
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [name, value] : answer.headers) {
        soup_message_headers_append(headers, name.c_str(), value.c_str());
        // A Content-Type header is both kept among the HTTP headers and set as the response's
        // content type.
        if (ascii_equal_ignoring_case(name, "Content-Type")) {
            webkit_uri_scheme_response_set_content_type(response.get(), value.c_str());
        }
    }
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

SchemeResponder make_responder(std::shared_ptr<PendingRequest> pending) {
    return [pending = std::move(pending)](UriSchemeAnswer answer) {
        // A second answer to the same request, from this responder or another, is dropped here.
        if (!pending->claim()) {
            return;
        }
        if (is_main_thread()) {
            finish(pending->get(), std::move(answer));
            return;
        }
        // pending is copied into the task so the WebKit request stays referenced until finish runs
        // on the main thread.
        post_to_main_thread(
            [pending, answer = std::move(answer)]() mutable { finish(pending->get(), std::move(answer)); });
    };
}

HeaderList request_headers(WebKitURISchemeRequest* request) {
    HeaderList list;
    SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
    // A request without a header object yields an empty list.
    if (headers == nullptr) {
        return list;
    }
    soup_message_headers_foreach(
        headers,
        [](const char* name, const char* value, gpointer data) {
            static_cast<HeaderList*>(data)->emplace_back(name, value);
        },
        &list);
    return list;
}

// Only a value made wholly of decimal digits that fits in 64 bits counts: "12" gives 12, while "12
// ", "-1" or an overflowing value is skipped and the next Content-Length header is tried. No valid
// header gives nothing.
std::optional<std::uint64_t> declared_length(const HeaderList& headers) {
    for (const auto& [name, value] : headers) {
        if (ascii_equal_ignoring_case(name, "Content-Length")) {
            std::uint64_t length = 0;
            auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
            if (error == std::errc{} && end == value.data() + value.size()) {
                return length;
            }
        }
    }
    return std::nullopt;
}

void on_request(WebKitURISchemeRequest* raw, gpointer data) {
    const auto& scheme = *static_cast<const UriScheme*>(data);
    UriSchemeRequest request;
    request.uri = webkit_uri_scheme_request_get_uri(raw);
    const char* method = webkit_uri_scheme_request_get_http_method(raw);
    // A request without a method is treated as GET.
    request.method = method != nullptr ? method : "GET";
    request.headers = request_headers(raw);
    if (WebKitWebView* view = webkit_uri_scheme_request_get_web_view(raw); view != nullptr) {
        request.page_uri = committed_page(view);
    }
    // Shared because the responder given to reads_body and the one given to the handler must claim
    // the same request.
    auto pending = std::make_shared<PendingRequest>(raw);

    // A scheme with max_body_bytes 0 never has reads_body asked; the handler gets the request with
    // an empty body and no body_reading.
    if (scheme.max_body_bytes == 0) {
        scheme.handler(std::move(request), make_responder(std::move(pending)));
        return;
    }
    // The engine holds the whole body already; what is decided here is whether the shell reads a copy of it.
    request.body_reading = scheme.reads_body
                               ? scheme.reads_body(request, make_responder(pending))
                               : BodyReading{.max_bytes = scheme.max_body_bytes, .held = nullptr};
    // reads_body returned nothing: it settles the request itself through the responder it was
    // given, and the handler is never called.
    if (!request.body_reading) {
        return;
    }
    // The lower of the two limits applies: reads_body asking for 10 MB under a scheme limit of 1
    // MB reads at most 1 MB.
    const std::size_t max_bytes = std::min(request.body_reading->max_bytes, scheme.max_body_bytes);
    auto stream = GObjectPtr<GInputStream>::adopt(webkit_uri_scheme_request_get_http_body(raw));
    // No body stream: the handler runs with an empty body and no body_error.
    if (!stream) {
        scheme.handler(std::move(request), make_responder(std::move(pending)));
        return;
    }
    auto length = declared_length(request.headers);
    // A declared length over the limit is refused before any byte is read, with the size-limit
    // text and body_too_large set.
    if (length && *length > max_bytes) {
        request.body_error = body_too_large_text(max_bytes);
        request.body_too_large = true;
        scheme.handler(std::move(request), make_responder(std::move(pending)));
        return;
    }
    // The scheme's guess is asked only when no valid Content-Length was found; either way the
    // length is only a sizing hint for read_body.
    if (!length && scheme.expected_body_bytes) {
        length = scheme.expected_body_bytes(request.headers);
    }
    // Left empty when body_reading has no HeldBody, so nothing is counted.
    std::function<std::optional<std::string>(std::size_t)> may_hold;
    if (auto held = request.body_reading->held) {
        // Each time read_body asks for room, a refusal by the HeldBody becomes the no-room text as
        // the body's error.
        may_hold = [held](std::size_t bytes) -> std::optional<std::string> {
            if (held->hold(bytes)) {
                return std::nullopt;
            }
            return std::string(no_room_text);
        };
    }
    // The request moves to the heap because read_body's callback may run after on_request has
    // returned; the scheme is taken by reference, relying on WebKit keeping the registered copy
    // alive.
    auto waiting = std::make_shared<UriSchemeRequest>(std::move(request));
    read_body(
        std::move(stream), length, max_bytes,
        [&scheme, waiting, pending = std::move(pending)](ReadBody body) {
            waiting->body = std::move(body.bytes);
            waiting->body_error = std::move(body.error);
            waiting->body_too_large = body.too_large;
            // The handler gets the body, or its error, with a responder sharing the same
            // PendingRequest.
            scheme.handler(std::move(*waiting), make_responder(pending));
        },
        std::move(may_hold));
}

// WebKit's destroy notify for the UriScheme copy passed as callback data.
void free_scheme(gpointer data) {
    std::unique_ptr<UriScheme>(static_cast<UriScheme*>(data));
}

} // namespace

void register_uri_scheme(WebKitWebContext* context, UriScheme scheme) {
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.name.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.name.c_str());
    // The name is copied because scheme is moved from within the same call, and the order in which
    // arguments are evaluated is unspecified.
    const std::string name = scheme.name;
    webkit_web_context_register_uri_scheme(context, name.c_str(), on_request,
                                           std::make_unique<UriScheme>(std::move(scheme)).release(),
                                           free_scheme);
}

} // namespace tolvarin
