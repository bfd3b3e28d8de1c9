#include "bridge/call_reading.h"

#include <utility>

namespace tolvarin {

void read_scheme_call(SchemeRequest request, const CallReadingThreads& threads, SchemeCallReady ready) {
    if (request.body.size() < large_call_bytes) {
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

} // namespace tolvarin
