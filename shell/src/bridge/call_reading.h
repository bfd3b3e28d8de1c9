#pragma once

#include "bridge/command_group.h"
#include "bridge/posted_message.h"
#include "bridge/scheme_request.h"

#include <cstddef>
#include <expected>
#include <functional>
#include <string>
#include <variant>

namespace tolvarin {

// Calls of at least this many bytes are read on a worker thread: parsing a JSON call of up to 256 MiB takes
// the main thread long enough that the window would stop answering meanwhile. Smaller calls are read at
// once, which is quicker than the trip to a worker and back.
inline constexpr std::size_t large_call_bytes = 64 * 1024;

// How reading moves between threads: `to_worker` runs work on a worker thread, `to_main` on the main thread
// in the order handed over.
struct CallReadingThreads {
    TaskRunner to_worker;
    TaskRunner to_main;
};

using SchemeCallReady = std::function<void(std::variant<CommandCall, SchemeAnswer>)>;
using PostedCallReady = std::function<void(std::expected<CommandCall, std::string>)>;

// Reads a request of the bridge scheme (parse_scheme_request) and hands the call, or the immediate answer, to
// `ready` on the main thread: at once for a small request, after a worker has read it for a large one.
// Called on the main thread.
void read_scheme_call(SchemeRequest request, const CallReadingThreads& threads, SchemeCallReady ready);

// The same for a posted message (parse_posted_message).
void read_posted_call(std::string message, MessageSender sender, const CallReadingThreads& threads,
                      PostedCallReady ready);

} // namespace tolvarin
