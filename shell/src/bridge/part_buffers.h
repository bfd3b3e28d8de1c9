#pragma once

#include "bridge/command_call.h"

#include <cstddef>

namespace tolvarin {

// Bodies of at least this many bytes are read into buffers that are used again.
inline constexpr std::size_t part_buffer_min_bytes = 1024 * 1024;

// Buffers for the parts of large bodies. A part is given back once it is written, so that the next part is
// read into memory that is already mapped: a fresh buffer of several MiB costs the reading thread a page
// fault per page, which was most of a part's time on the main thread. A few are kept, for the parts in
// flight at once; from any thread.

// An empty buffer with room for `bytes`: one given back, when one is large enough.
Bytes part_buffer(std::size_t bytes);

// Keeps a buffer of at least part_buffer_min_bytes for a later part, while fewer than a few are kept.
void give_back_part_buffer(Bytes buffer);

} // namespace tolvarin
