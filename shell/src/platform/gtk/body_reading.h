#pragma once

#include "platform/gtk/gobject_ptr.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <gio/gio.h>
#include <optional>
#include <string>
#include <vector>

namespace tolvarin {

// A request body read to its end, or why it was not.
struct ReadBody {
    std::vector<std::uint8_t> bytes; // empty when there is an error
    std::optional<std::string> error;
    bool too_large = false; // the error is the size limit's
};

// The refusal of a body longer than `limit` bytes.
std::string body_too_large_text(std::size_t limit);

// Reads `stream` to its end on the main loop, straight into the body's buffer, and hands the body to `done`
// on the main thread.
// - `expected_bytes`: the length the body should have, when something tells it. The buffer is made that size
//   at once (a large one from the part buffers) and the read that finds the end goes to a small buffer of its
//   own. A body of another length is read whole all the same; one of unknown length grows a chunk at a time.
// - A body longer than `max_bytes` is refused as too large.
// - A stream that can be read without waiting (the engine's bodies, held in memory) is read that way, up to a
//   few MiB in one turn of the main loop; any other is read asynchronously.
// - `may_hold`, when given, is asked before the buffer grows (and for the first buffer), with the bytes it is
//   to hold; a text it answers refuses the body with that reason. The buffer grows as a vector does, to twice
//   its size, never to more than one byte past the limit.
void read_body(GObjectPtr<GInputStream> stream, std::optional<std::size_t> expected_bytes,
               std::size_t max_bytes, std::function<void(ReadBody)> done,
               std::function<std::optional<std::string>(std::size_t bytes)> may_hold = {});

} // namespace tolvarin
