#include "bridge/call_reading.h"

#include <algorithm>
#include <strings.h>
#include <utility>

namespace tolvarin {

namespace {

// Only a JSON body takes time to read; raw bytes are taken as they are.
bool json_body(const SchemeRequest& request) {
    constexpr std::string_view json_type = "application/json";
    return std::ranges::any_of(request.headers, [&](const auto& header) {
        const auto& [name, value] = header;
        return name.size() == 12 && strncasecmp(name.c_str(), "content-type", 12) == 0 &&
               value.size() >= json_type.size() &&
               strncasecmp(value.c_str(), json_type.data(), json_type.size()) == 0;
    });
}

} // namespace

void read_scheme_call(SchemeRequest request, const CallReadingThreads& threads, SchemeCallReady ready) {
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
                      PostedCallReady ready) {
    if (message.size() < large_call_bytes) {
        ready(parse_posted_message(message, std::move(sender)));
        return;
    }
    threads.to_worker([message = std::move(message), sender = std::move(sender), to_main = threads.to_main,
                       ready = std::move(ready)]() mutable {
        to_main([parsed = parse_posted_message(message, std::move(sender)),
                 ready = std::move(ready)]() mutable { ready(std::move(parsed)); });
    });
}

void read_invoke_call(std::vector<std::string> fields, MessageSender sender,
                      const CallReadingThreads& threads, PostedCallReady ready) {
    if (fields.size() <= invoke_arguments_field || fields[invoke_arguments_field].size() < large_call_bytes) {
        ready(parse_invoke_message(std::move(fields), std::move(sender)));
        return;
    }
    threads.to_worker([fields = std::move(fields), sender = std::move(sender), to_main = threads.to_main,
                       ready = std::move(ready)]() mutable {
        to_main([parsed = parse_invoke_message(std::move(fields), std::move(sender)),
                 ready = std::move(ready)]() mutable { ready(std::move(parsed)); });
    });
}

} // namespace tolvarin
