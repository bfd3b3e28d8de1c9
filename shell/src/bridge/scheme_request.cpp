/*
 * Turns a request of the bridge scheme into either a CommandCall to dispatch or an immediate
 * SchemeAnswer, and turns a command's result back into an answer. parse_scheme_head judges the
 * method, address, required headers and content type without looking at the body.
 * parse_scheme_request runs it first and then fills the payload from the body, as raw bytes or as
 * parsed JSON. Every answer built here carries the cross-origin headers, and refusals add the
 * marker header valued "error".
 */
#include "bridge/scheme_request.h"

#include "bridge/bridge_protocol.h"
#include "bridge/call_ids.h"
#include "bridge/call_origin.h"
#include "bridge/call_reading.h"
#include "bridge/json_text.h"
#include "text/ascii_case.h"
#include "text/percent_encoding.h"
#include "text/trim.h"

#include <string_view>

namespace tolvarin {
namespace {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// The address must begin with exactly this text. What follows, up to any query or fragment, is the
// percent-encoded command key.
constexpr std::string_view bridge_prefix = "ipc://localhost/";

// A content type's media type, as the call's arguments are read by it: lower case, without parameters.
std::string media_type_of(std::string_view content_type) {
    // Everything before the first ';' is the media type; with no ';' find gives npos and substr
    // keeps the whole text. For example, " Application/JSON; charset=utf-8" becomes
    // "application/json".
    return ascii_lowercase(trim(content_type.substr(0, content_type.find(';')), " \t"));
}

// Any origin may read the answer, and the marker header is exposed so that page script can read it
// across origins.
HeaderList cross_origin_headers() {
    return {{"Access-Control-Allow-Origin", "*"},
            {"Access-Control-Expose-Headers", std::string(answer_marker_header)}};
}

// A command's own error also goes out with status 200 (scheme_answer), so the marker valued
// "error" is what lets a page tell a refusal from a success.
SchemeAnswer text_answer(int status, std::string_view text, bool marked) {
    SchemeAnswer answer{status, cross_origin_headers(), Bytes(text.begin(), text.end())};
    answer.headers.emplace_back("Content-Type", "text/plain");
    if (marked) {
        answer.headers.emplace_back(std::string(answer_marker_header), "error");
    }
    return answer;
}

} // namespace

SchemeAnswer malformed_call_answer(std::string_view text) {
    return text_answer(500, text, true);
}

SchemeAnswer part_stored_answer() {
    SchemeAnswer answer{200, cross_origin_headers(), {}};
    // An empty 200 answer whose marker tells the page that the part was kept and that no command
    // result comes with it.
    answer.headers.emplace_back(std::string(answer_marker_header), std::string(part_stored_marker));
    return answer;
}

SchemeAnswer oversized_call_answer() {
    return text_answer(
        413, "the call's body is larger than the limit of " + std::to_string(max_call_body_bytes) + " bytes",
        true);
}

SchemeAnswer oversized_json_answer() {
    return text_answer(413,
                       "the call's JSON body is larger than the limit of " +
                           std::to_string(max_message_call_bytes) + " bytes",
                       true);
}

bool has_json_body(const SchemeRequest& request) {
    // The last of repeated headers counts, as when the call is read.
    bool json = false;
    for (const auto& [name, value] : request.headers) {
        if (ascii_lowercase(name) == "content-type") {
            // Each Content-Type header overwrites the result. A JSON one followed by a text/plain
            // one therefore gives false.
            json = media_type_of(value) == "application/json";
        }
    }
    return json;
}

std::variant<CommandCall, SchemeAnswer> parse_scheme_head(SchemeRequest request) {
    // The method is judged before the address, so a preflight gets 200 whatever its address and
    // headers.
    if (request.method == "OPTIONS") {
        SchemeAnswer answer{200, cross_origin_headers(), {}};
        answer.headers.emplace_back("Access-Control-Allow-Headers", "*");
        answer.headers.emplace_back("Access-Control-Allow-Methods", "POST, OPTIONS");
        return answer;
    }
    if (request.method != "POST") {
        return text_answer(405, "only POST and OPTIONS are allowed", true);
    }

    std::string_view address = request.uri;
    if (!address.starts_with(bridge_prefix)) {
        return malformed_call_answer("not a command address: the bridge expects ipc://localhost/<command>");
    }
    address.remove_prefix(bridge_prefix.size());
    address = address.substr(0, address.find_first_of("?#"));
    auto key = percent_decode_strict(address);
    if (!key) {
        return malformed_call_answer("the command in the address is not percent-encoded correctly");
    }

    Headers headers;
    for (auto& [name, value] : request.headers) {
        // Names are lowered and insert_or_assign overwrites, so the last of repeated headers wins,
        // as in has_json_body.
        headers.insert_or_assign(ascii_lowercase(name), std::move(value));
    }
    const auto header = [&](std::string_view name) -> const std::string* {
        // The asked name is lowered too, so the header constants may be written in any case.
        const auto found = headers.find(ascii_lowercase(name));
        return found == headers.end() ? nullptr : &found->second;
    };
    // All four headers are checked before any is read, so the later dereferences of header(...)
    // for them never meet null.
    for (const std::string_view required :
         {invocation_key_header, std::string_view("Origin"), callback_header, error_header}) {
        if (header(required) == nullptr) {
            return malformed_call_answer("missing " + std::string(required) + " header");
        }
    }
    const auto callback = decimal_call_id(*header(callback_header));
    if (!callback) {
        return malformed_call_answer("the " + std::string(callback_header) +
                                     " header is not a decimal number");
    }
    const auto error = decimal_call_id(*header(error_header));
    if (!error) {
        return malformed_call_answer("the " + std::string(error_header) + " header is not a decimal number");
    }

    const std::string* content_type = header("Content-Type");
    if (content_type == nullptr) {
        return malformed_call_answer("unknown content type");
    }
    const std::string media_type = media_type_of(*content_type);
    Payload payload;
    if (media_type == "application/json") {
        payload = nlohmann::json::object();
    } else if (media_type == "application/octet-stream") {
        payload = Bytes{};
    } else {
        // Only JSON and octet-stream are accepted. The refusal quotes the header as sent,
        // parameters included.
        return malformed_call_answer("content type " + *content_type + " is not implemented");
    }

    CommandCall call;
    call.key = std::move(*key);
    call.callback_id = *callback;
    call.error_id = *error;
    call.payload = std::move(payload);
    call.invocation_key = *header(invocation_key_header);
    call.origin = scheme_caller(request.page_address, header("Origin"));
    // The whole lowered header map goes with the call, so commands can read headers of their own,
    // such as the channel id.
    call.headers = std::move(headers);
    call.window_label = std::move(request.window_label);
    call.webview_label = std::move(request.webview_label);
    return call;
}

std::variant<CommandCall, SchemeAnswer> parse_scheme_request(SchemeRequest request) {
    // The body is taken out first, because the request is moved into parse_scheme_head on the next
    // line.
    Bytes body = std::move(request.body);
    auto head = parse_scheme_head(std::move(request));
    auto* call = std::get_if<CommandCall>(&head);
    if (call == nullptr) {
        return head;
    }
    // Raw bytes are passed on with no check of their content; only a JSON body can still be
    // refused here.
    if (std::holds_alternative<Bytes>(call->payload)) {
        call->payload = std::move(body);
        return head;
    }
    // The bytes are viewed as text in place, without a copy.
    const std::string_view text(reinterpret_cast<const char*>(body.data()), body.size());
    auto json = parse_page_json(text);
    if (!json) {
        return malformed_call_answer("the call's JSON body does not parse: " + json.error());
    }
    call->payload = std::move(*json);
    return head;
}

SchemeAnswer scheme_answer(const CommandResult& result) {
    if (!result) {
        // A failed command still answers 200; only the marker and the error's text show the
        // failure.
        return text_answer(200, result.error(), true);
    }
    SchemeAnswer answer{200, cross_origin_headers(), {}};
    answer.headers.emplace_back(std::string(answer_marker_header), "ok");
    // A result of raw bytes goes out as octet-stream, and any other result is serialised as JSON
    // text.
    if (const auto* bytes = std::get_if<Bytes>(&*result)) {
        answer.headers.emplace_back("Content-Type", "application/octet-stream");
        answer.body = *bytes;
    } else {
        answer.headers.emplace_back("Content-Type", "application/json");
        const std::string text = json_text(std::get<nlohmann::json>(*result));
        answer.body.assign(text.begin(), text.end());
    }
    return answer;
}

} // namespace tolvarin
