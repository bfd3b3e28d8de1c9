#pragma once

#include "bridge/bridge_protocol.h"
#include "bridge/command_call.h"

#include <cstdint>
#include <optional>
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
    // Where it came from: the address committed in the web view's top frame and the view's labels, never
    // taken from the request itself. The request's Origin header must name that page's origin.
    std::string page_address;
    std::string window_label = "main";
    std::string webview_label = "main";
};

struct SchemeAnswer {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    Bytes body;
};

// The answer to a body that grew over the limit while it was read.
SchemeAnswer oversized_call_answer();

// The answer to a JSON body longer than max_message_call_bytes, the limit of a call's JSON text in any form.
SchemeAnswer oversized_json_answer();

// The answer to a malformed call: status 500 with the text naming the problem.
SchemeAnswer malformed_call_answer(std::string_view text);

// The answer to a part of a call's body that the shell keeps until the rest is in.
SchemeAnswer part_stored_answer();

// A call to dispatch, or the immediate answer: 200 to a preflight, 405 to another method than POST and
// OPTIONS, 500 with a text naming the problem for a malformed call.
std::variant<CommandCall, SchemeAnswer> parse_scheme_request(SchemeRequest request);

// Whether the request's content type is JSON, whose body is parsed.
bool has_json_body(const SchemeRequest& request);

// The same from everything but the body, which is not looked at: the call with arguments that stand for a
// body not read yet (an empty JSON object, or no bytes), or the answer parse_scheme_request would give for
// any body. Only a JSON body that does not parse is refused by parse_scheme_request alone.
std::variant<CommandCall, SchemeAnswer> parse_scheme_head(SchemeRequest request);

// The answer to a dispatched call: status 200, the success marker, JSON, raw bytes or the error's text.
SchemeAnswer scheme_answer(const CommandResult& result);

} // namespace tolvarin
