/*
 * Turns a list of texts posted to the reply handler into a CommandCall, and a command's result
 * into the reply text for that handler. Parsing checks the field count first, then decodes the two
 * ids as decimal numbers and parses the JSON arguments through parse_page_json, and only then
 * moves the fields into the call. A reply is chosen by the result's kind, and raw bytes are left
 * in the ChannelStore for the page to fetch by id.
 */
#include "bridge/invoke_message.h"

#include "bridge/bridge_protocol.h"
#include "bridge/call_ids.h"
#include "bridge/json_text.h"
#include "text/ascii_case.h"
#include "text/utf8_text.h"

namespace tolvarin {
namespace {

constexpr std::size_t key_field = 0;
constexpr std::size_t command_field = 1;
constexpr std::size_t callback_field = 2;
constexpr std::size_t error_field = 3;
// The first field after the JSON arguments, so 5: every field from here on belongs to a name and
// value pair.
constexpr std::size_t first_header = invoke_arguments_field + 1;

} // namespace

std::expected<CommandCall, std::string> parse_invoke_message(std::vector<std::string> fields,
                                                             MessageSender sender) {
    // Five fields make a call with no headers and seven make one with a single header; four or six
    // fields are refused, because a header name would be left without a value.
    if (fields.size() < first_header || (fields.size() - first_header) % 2 != 0) {
        return std::unexpected(std::string("the posted message is not a call"));
    }
    const auto callback = decimal_call_id(fields[callback_field]);
    const auto error = decimal_call_id(fields[error_field]);
    if (!callback || !error) {
        return std::unexpected(std::string("the call's callback or error id is not a decimal number"));
    }
    auto payload = parse_page_json(fields[invoke_arguments_field]);
    if (!payload) {
        return std::unexpected("the call's JSON arguments do not parse: " + payload.error());
    }
    CommandCall call;
    call.key = std::move(fields[command_field]);
    call.callback_id = *callback;
    call.error_id = *error;
    call.payload = std::move(*payload);
    // Because the count past first_header is even, i + 1 always stays inside the list. Names that
    // differ only in case end up as the same key, and the later pair wins.
    for (std::size_t i = first_header; i < fields.size(); i += 2) {
        call.headers.insert_or_assign(ascii_lowercase(std::move(fields[i])), std::move(fields[i + 1]));
    }
    call.invocation_key = std::move(fields[key_field]);
    // An empty address leaves origin at its default rather than setting it to an empty text.
    if (!sender.page_address.empty()) {
        call.origin = std::move(sender.page_address);
    }
    call.window_label = std::move(sender.window_label);
    call.webview_label = std::move(sender.webview_label);
    return call;
}

std::string invoke_reply(CommandResult result, ChannelStore& channel) {
    if (!result) {
        return reply_error + to_utf8_lossy(result.error());
    }
    // A Bytes answer is not written into the reply; only the id that channel.put hands back is
    // sent.
    if (std::holds_alternative<Bytes>(*result)) {
        return reply_channel + std::to_string(channel.put(std::move(*result)));
    }
    return reply_json + json_text(std::get<nlohmann::json>(*result));
}

} // namespace tolvarin
