#pragma once

#include "bridge/bridge_protocol.h"
#include "bridge/command_call.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace tolvarin {

// One request of the web view under the bridge scheme ("ipc://localhost/<percent-encoded command key>").
struct SchemeRequest {
    std::string method;
    std::string uri;
    std::vector<std::pair<std::string, std::string>> headers; // names in any letter case
    Bytes body;
    // Who made it: the web view's current address and labels, never taken from the request itself.
    std::string page_address;
    std::string window_label = "main";
    std::string webview_label = "main";
};

struct SchemeAnswer {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    Bytes body;
};

// Before the body is read: the refusal for a declared body length over the limit, or nothing.
std::optional<SchemeAnswer> refuse_oversized_call(std::optional<std::uint64_t> content_length);

// Collects a request body as the platform reads it, refusing it as soon as it grows over the limit, so a
// body without a declared length is never buffered beyond it.
class CallBodyBuffer {
  public:
    explicit CallBodyBuffer(std::uint64_t limit = max_call_body_bytes) : limit_(limit) {}

    // False once the body has grown over the limit; later chunks are then ignored.
    bool append(std::span<const std::uint8_t> chunk);
    bool oversized() const { return oversized_; }
    Bytes take() { return std::move(bytes_); }

  private:
    std::uint64_t limit_;
    Bytes bytes_;
    bool oversized_ = false;
};

// The answer to a body that grew over the limit while it was read.
SchemeAnswer oversized_call_answer();

// A call to dispatch, or the immediate answer: 200 to a preflight, 405 to another method than POST and
// OPTIONS, 500 with a text naming the problem for a malformed call.
std::variant<CommandCall, SchemeAnswer> parse_scheme_request(SchemeRequest request);

// The answer to a dispatched call: status 200, the success marker, JSON, raw bytes or the error's text.
SchemeAnswer scheme_answer(const CommandResult& result);

} // namespace tolvarin
