#include "platform/gtk/body_reading.h"

#include "bridge/part_buffers.h"

#include <algorithm>
#include <array>
#include <expected>
#include <memory>
#include <span>

namespace tolvarin {
namespace {

// How much a body of unknown length grows at a time, and the most read in one turn of the main loop, so that
// a large body is read without holding up the window.
constexpr std::size_t body_chunk_bytes = 1024 * 1024;
constexpr std::size_t max_turn_bytes = 8 * 1024 * 1024;

struct BodyRead {
    GObjectPtr<GInputStream> stream;
    std::size_t max_bytes = 0;
    std::function<void(ReadBody)> done;
    std::function<std::optional<std::string>(std::size_t)> may_hold;
    std::vector<std::uint8_t> body;
    std::size_t filled = 0;
    // Whether the buffer has just the expected length. Once it is full, reads go to `probe`, which has only
    // to find the end: growing the buffer for that read would cost the first touch of memory that most bodies
    // never use.
    bool sized = false;
    std::array<std::uint8_t, 4096> probe{};
    // Where the read under way puts its bytes.
    std::uint8_t* reading = nullptr;
};

void finish(std::unique_ptr<BodyRead> read, ReadBody result) {
    auto done = std::move(read->done);
    read.reset();
    done(std::move(result));
}

void refuse(std::unique_ptr<BodyRead> read, std::string reason, bool too_large) {
    finish(std::move(read), ReadBody{.bytes = {}, .error = std::move(reason), .too_large = too_large});
}

// Gives the body's buffer room for `size` bytes, growing it as a vector grows but never past one byte over
// the limit, once `may_hold` lets it hold that much; its refusal otherwise.
std::optional<std::string> make_room(BodyRead& read, std::size_t size) {
    std::vector<std::uint8_t>& body = read.body;
    if (size <= body.capacity()) {
        return std::nullopt;
    }
    const std::size_t capacity = std::max(size, std::min(2 * body.capacity(), read.max_bytes + 1));
    if (read.may_hold) {
        if (auto refusal = read.may_hold(capacity)) {
            return refusal;
        }
    }
    body.reserve(capacity);
    return std::nullopt;
}

// Counts `size` bytes just read into `into`; false once the read has ended (the body is complete, or
// refused).
bool count_read(std::unique_ptr<BodyRead>& read, const std::uint8_t* into, std::size_t size) {
    if (size == 0) {
        read->body.resize(read->filled);
        auto body = std::move(read->body);
        finish(std::move(read),
               ReadBody{.bytes = std::move(body), .error = std::nullopt, .too_large = false});
        return false;
    }
    if (into == read->probe.data()) {
        // Longer than expected: from here on the body grows as one of unknown length does.
        if (auto refusal = make_room(*read, read->body.size() + size)) {
            refuse(std::move(read), std::move(*refusal), false);
            return false;
        }
        read->body.insert(read->body.end(), into, into + size);
        read->sized = false;
    }
    read->filled += size;
    if (read->filled > read->max_bytes) {
        refuse(std::move(read), body_too_large_text(read->max_bytes), true);
        return false;
    }
    return true;
}

// Room for the next read: the rest of the buffer, grown by a chunk when it is full; the refusal of its growth
// otherwise.
std::expected<std::span<std::uint8_t>, std::string> next_room(BodyRead& read) {
    std::vector<std::uint8_t>& body = read.body;
    if (read.filled == body.size()) {
        if (read.sized) {
            return read.probe;
        }
        // One byte past the limit is enough to tell a body that is too large.
        const std::size_t size = std::min(body.size() + body_chunk_bytes, read.max_bytes + 1);
        if (auto refusal = make_room(read, size)) {
            return std::unexpected(std::move(*refusal));
        }
        body.resize(size);
    }
    return std::span(body).subspan(read.filled, std::min(body.size() - read.filled, max_turn_bytes));
}

void read_next(std::unique_ptr<BodyRead> read);

void on_read(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<BodyRead> read(static_cast<BodyRead*>(data));
    GErrorPtr error;
    const gssize size = g_input_stream_read_finish(G_INPUT_STREAM(source), result, error.out());
    if (size < 0) {
        refuse(std::move(read), std::string("the request body could not be read: ") + error.message(), false);
        return;
    }
    if (count_read(read, read->reading, static_cast<std::size_t>(size))) {
        read_next(std::move(read));
    }
}

void read_next(std::unique_ptr<BodyRead> read) {
    auto* pollable = G_IS_POLLABLE_INPUT_STREAM(read->stream.get())
                         ? G_POLLABLE_INPUT_STREAM(read->stream.get())
                         : nullptr;
    if (pollable != nullptr && g_pollable_input_stream_can_poll(pollable)) {
        for (std::size_t this_turn = 0; this_turn < max_turn_bytes;) {
            const auto room = next_room(*read);
            if (!room) {
                refuse(std::move(read), room.error(), false);
                return;
            }
            GErrorPtr error;
            const gssize size = g_pollable_input_stream_read_nonblocking(pollable, room->data(), room->size(),
                                                                         nullptr, error.out());
            if (size < 0) {
                if (error.matches(G_IO_ERROR, G_IO_ERROR_WOULD_BLOCK)) {
                    break;
                }
                refuse(std::move(read), std::string("the request body could not be read: ") + error.message(),
                       false);
                return;
            }
            if (!count_read(read, room->data(), static_cast<std::size_t>(size))) {
                return;
            }
            this_turn += static_cast<std::size_t>(size);
        }
    }
    const auto room = next_room(*read);
    if (!room) {
        refuse(std::move(read), room.error(), false);
        return;
    }
    read->reading = room->data();
    GInputStream* stream = read->stream.get();
    g_input_stream_read_async(stream, room->data(), room->size(), G_PRIORITY_DEFAULT, nullptr, on_read,
                              read.release());
}

} // namespace

std::string body_too_large_text(std::size_t limit) {
    return "the request body is larger than " + std::to_string(limit) + " bytes";
}

void read_body(GObjectPtr<GInputStream> stream, std::optional<std::size_t> expected_bytes,
               std::size_t max_bytes, std::function<void(ReadBody)> done,
               std::function<std::optional<std::string>(std::size_t bytes)> may_hold) {
    auto read = std::make_unique<BodyRead>();
    read->stream = std::move(stream);
    read->max_bytes = max_bytes;
    read->done = std::move(done);
    read->may_hold = std::move(may_hold);
    if (expected_bytes && *expected_bytes <= max_bytes) {
        if (read->may_hold) {
            if (auto refusal = read->may_hold(*expected_bytes)) {
                refuse(std::move(read), std::move(*refusal), false);
                return;
            }
        }
        if (*expected_bytes >= part_buffer_min_bytes) {
            read->body = part_buffer(*expected_bytes);
        }
        read->body.reserve(*expected_bytes);
        read->body.resize(*expected_bytes);
        read->sized = true;
    }
    read_next(std::move(read));
}

} // namespace tolvarin
