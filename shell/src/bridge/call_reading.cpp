/*
 * Turns bridge-scheme requests and posted messages into calls, choosing for each whether to parse
 * it at once or on a worker. A worker's result comes back through threads.to_main, so ready always
 * runs on the main thread. Both message forms check the launch key and max_message_call_bytes
 * before any full parse, so a keyless or oversized message is never parsed as a call.
 */
#include "bridge/call_reading.h"

#include "bridge/dispatch.h"
#include "text/ascii_case.h"

#include <algorithm>
#include <utility>

namespace tolvarin {

namespace {

// Only a JSON body takes time to read; raw bytes are taken as they are.
bool json_body(const SchemeRequest& request) {
    constexpr std::string_view json_type = "application/json";
    return std::ranges::any_of(request.headers, [&](const auto& header) {
        const auto& [name, value] = header;
        // Header names match in any letter case and the value only by prefix, so
        // "application/json; charset=utf-8" counts as JSON.
        return ascii_equal_ignoring_case(name, "content-type") &&
               ascii_starts_with_ignoring_case(value, json_type);
    });
}

// A call that stands only for a message without the launch's key: enough for the dispatcher to drop it and
// say which command it named.
CommandCall keyless_call(std::string command, std::string invocation_key) {
    CommandCall call;
    call.key = std::move(command);
    call.invocation_key = std::move(invocation_key);
    return call;
}

// Reads a message on a worker when it is large, at once otherwise, and hands the outcome to `ready`.
template <typename Read>
void read_message(bool large, const CallReadingThreads& threads, PostedCallReady ready, Read read) {
    if (!large) {
        ready(read());
        return;
    }
    // The read and ready move into the worker's task, then the result and ready move into the
    // main-thread task, so they live until ready runs.
    threads.to_worker(
        [read = std::move(read), to_main = threads.to_main, ready = std::move(ready)]() mutable {
            to_main([parsed = read(), ready = std::move(ready)]() mutable { ready(std::move(parsed)); });
        });
}

} // namespace

std::string oversized_message_text() {
    return "the call is larger than the limit of " + std::to_string(max_message_call_bytes) +
           " bytes for a posted message";
}

void read_scheme_call(SchemeRequest request, const CallReadingThreads& threads, SchemeCallReady ready) {
    // A raw body, or JSON under large_call_bytes, is parsed at once: a 100 KiB octet-stream body
    // still takes the immediate path.
    if (request.body.size() < large_call_bytes || !json_body(request)) {
        ready(parse_scheme_request(std::move(request)));
        return;
    }
    threads.to_worker(
        [request = std::move(request), to_main = threads.to_main, ready = std::move(ready)]() mutable {
            to_main([parsed = parse_scheme_request(std::move(request)), ready = std::move(ready)]() mutable {
                ready(std::move(parsed));
            });
        });
}

void read_posted_call(std::string message, MessageSender sender, const CallReadingThreads& threads,
                      PostedCallReady ready, std::string_view launch_key) {
    // Size is judged by the whole message text, key and ids included, not by its arguments alone.
    const bool large = message.size() >= large_call_bytes;
    read_message(large, threads, std::move(ready),
                 [message = std::move(message), sender = std::move(sender),
                  launch_key = std::string(launch_key)]() mutable -> std::expected<CommandCall, std::string> {
                     // With a launch key, a message without it becomes a keyless call before the
                     // length check or a full parse.
                     if (!launch_key.empty()) {
                         auto head = posted_message_head(message);
                         if (!head) {
                             return std::unexpected(std::string("the posted message is not a JSON object"));
                         }
                         if (!same_key(launch_key, head->invocation_key)) {
                             return keyless_call(std::move(head->cmd), std::move(head->invocation_key));
                         }
                     }
                     if (message.size() > max_message_call_bytes) {
                         return std::unexpected(oversized_message_text());
                     }
                     return parse_posted_message(message, std::move(sender));
                 });
}

void read_invoke_call(std::vector<std::string> fields, MessageSender sender,
                      const CallReadingThreads& threads, PostedCallReady ready, std::string_view launch_key) {
    // fields[0] is the invocation key and fields[1] the command key; an empty list gives a keyless
    // call with empty command and key.
    if (!launch_key.empty() && (fields.empty() || !same_key(launch_key, fields.front()))) {
        ready(keyless_call(fields.size() > 1 ? std::move(fields[1]) : std::string(),
                           fields.empty() ? std::string() : std::move(fields.front())));
        return;
    }
    // Only the JSON arguments field is measured; a list too short to have one goes to
    // parse_invoke_message unchecked.
    if (fields.size() > invoke_arguments_field &&
        fields[invoke_arguments_field].size() > max_message_call_bytes) {
        ready(std::unexpected(oversized_message_text()));
        return;
    }
    const bool large =
        fields.size() > invoke_arguments_field && fields[invoke_arguments_field].size() >= large_call_bytes;
    read_message(large, threads, std::move(ready),
                 [fields = std::move(fields), sender = std::move(sender)]() mutable {
                     return parse_invoke_message(std::move(fields), std::move(sender));
                 });
}

} // namespace tolvarin
