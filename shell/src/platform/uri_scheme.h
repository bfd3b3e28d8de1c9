#pragma once

#include "bridge/body_budget.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tolvarin {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// How a request's body is read, as the scheme decides from everything else before a byte of it is read.
struct BodyReading {
    // The most bytes read: a longer body is refused as too large.
    std::size_t max_bytes = 0;
    // What the body's buffer counts against as it grows (a body it has no room for is refused), and for as
    // long as the handler keeps it; none: nothing is counted.
    std::shared_ptr<HeldBody> held;
};

// One request that a web view makes under a scheme the shell answers itself.
struct UriSchemeRequest {
    std::string uri;
    std::string method; // "GET", "POST", "OPTIONS", ...
    HeaderList headers;
    // The address committed in the asking web view's top frame, taken from the web view rather than from
    // anything the page sends.
    std::string page_uri;
    std::vector<std::uint8_t> body; // read only for a scheme with max_body_bytes > 0
    // Why a body that was to be read is missing: longer than its limit, no room for it, or unreadable. Body
    // is empty then.
    std::optional<std::string> body_error;
    bool body_too_large = false; // the body_error is the size limit's
    // How the body was read, for a scheme that reads bodies.
    std::optional<BodyReading> body_reading;
};

struct UriSchemeAnswer {
    int status = 200;
    HeaderList headers; // Content-Type among them
    std::vector<std::uint8_t> body;
};

// Sends the answer back to the web view. Callable once, from any thread; the web view receives it on the
// main thread. A request whose responder is dropped unanswered stays pending.
using SchemeResponder = std::function<void(UriSchemeAnswer)>;

struct UriScheme {
    std::string name; // "tolvarin" for tolvarin://localhost/...
    // Request bodies up to this size are read before the handler runs (at most, whatever reads_body says);
    // 0 means bodies are never read.
    std::size_t max_body_bytes = 0;
    // The length a request's body will have, when its headers tell it: the engine gives no Content-Length,
    // and a buffer of the right size is filled without being grown and moved. Only a guide: a body of another
    // length is read whole all the same.
    std::function<std::optional<std::size_t>(const HeaderList&)> expected_body_bytes;
    // Asked on the main thread, before a request's body is read, with everything but the body: how to read
    // the body; or nothing when it settles the request without its body itself, answering it through the
    // responder (now or later) or dropping it, and the handler never sees it. Absent: every body is read, up
    // to max_body_bytes, counted nowhere.
    std::function<std::optional<BodyReading>(const UriSchemeRequest&, const SchemeResponder&)> reads_body;
    // Runs on the main thread when the web view commits another page and when it goes: whatever the page it
    // showed left unfinished can be let go.
    std::function<void()> on_page_left;
    // Runs on the main thread; may answer later from another thread.
    std::function<void(UriSchemeRequest, SchemeResponder)> handler;
};

} // namespace tolvarin
