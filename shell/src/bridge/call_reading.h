#pragma once

#include "bridge/command_group.h"
#include "bridge/invoke_message.h"
#include "bridge/posted_message.h"
#include "bridge/scheme_request.h"

#include <cstddef>
#include <expected>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace tolvarin {

// Calls of at least this many bytes are read on a worker thread: parsing a JSON call of up to 256 MiB takes
// the main thread long enough that the window would stop answering meanwhile. Smaller calls are read at
// once, which is quicker than the trip to a worker and back.
inline constexpr std::size_t large_call_bytes = 64 * 1024;

// Largest JSON text of a call posted as a message, in either message form. Parsed, JSON takes tens of times
// its length in memory; the largest argument pages pass as JSON is a few MiB, and raw bodies, the only calls
// that grow with a file, go in parts over the bridge scheme. Twice the 64 MiB that a long text argument
// escaped as JSON may reach leaves room to spare.
inline constexpr std::size_t max_message_call_bytes = 128 * 1024 * 1024;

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

// The same for a posted message (parse_posted_message). With `launch_key`, a message that does not carry it
// is not parsed: it goes on as a call holding its command and the key it gave, for the dispatcher to drop.
// A message of the launch longer than max_message_call_bytes is refused unread, under its ids.
void read_posted_call(std::string message, MessageSender sender, const CallReadingThreads& threads,
                      PostedCallReady ready, std::string_view launch_key = {});

// The same for a message to the reply handler (parse_invoke_message), large by its JSON arguments, with the
// same key check and length limit on those arguments.
void read_invoke_call(std::vector<std::string> fields, MessageSender sender,
                      const CallReadingThreads& threads, PostedCallReady ready,
                      std::string_view launch_key = {});

// The refusal of a call posted as a message longer than max_message_call_bytes.
std::string oversized_message_text();

} // namespace tolvarin
