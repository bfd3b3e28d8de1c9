/*
 * Keeps up to four cleared large buffers in a process-wide list guarded by a mutex, so that part
 * bodies reuse memory that has already been touched. part_buffer takes the first kept buffer with
 * enough capacity and otherwise reserves a fresh one. give_back_part_buffer clears a large buffer
 * and keeps it while there is room.
 */
#include "bridge/part_buffers.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace tolvarin {
namespace {

// As many as the parts the page has in flight at once.
constexpr std::size_t max_kept_buffers = 4;

std::mutex kept_mutex;
std::vector<Bytes> kept_buffers;

} // namespace

Bytes part_buffer(std::size_t bytes) {
    {
        const std::lock_guard lock(kept_mutex);
        const auto fits = std::ranges::find_if(
            kept_buffers, [bytes](const Bytes& kept) { return kept.capacity() >= bytes; });
        // First fit rather than best fit: a request for 1 MiB may take an 8 MiB buffer.
        if (fits != kept_buffers.end()) {
            Bytes buffer = std::move(*fits);
            kept_buffers.erase(fits);
            return buffer;
        }
    }
    // The fresh allocation happens outside the lock, so other threads are not held up by it.
    Bytes buffer;
    buffer.reserve(bytes);
    return buffer;
}

void give_back_part_buffer(Bytes buffer) {
    if (buffer.capacity() < part_buffer_min_bytes) {
        return;
    }
    // clear keeps the capacity, which is the memory being saved for reuse.
    buffer.clear();
    const std::lock_guard lock(kept_mutex);
    if (kept_buffers.size() < max_kept_buffers) {
        kept_buffers.push_back(std::move(buffer));
    }
}

} // namespace tolvarin
