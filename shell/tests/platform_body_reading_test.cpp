#include "platform/gtk/body_reading.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <gio/gunixinputstream.h>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

namespace tolvarin {
namespace {

constexpr std::size_t mib = 1024 * 1024;

std::vector<std::uint8_t> every_byte_value(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 31 + (i >> 8));
    }
    return bytes;
}

// The engine's bodies are held in memory and can be read without waiting.
GObjectPtr<GInputStream> memory_stream(const std::vector<std::uint8_t>& bytes) {
    GBytes* data = g_bytes_new(bytes.data(), bytes.size());
    auto stream = GObjectPtr<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(data));
    g_bytes_unref(data);
    return stream;
}

// The same bytes behind a stream that can only be read by waiting for it.
GObjectPtr<GInputStream> waiting_stream(const std::vector<std::uint8_t>& bytes) {
    auto stream = GObjectPtr<GInputStream>::adopt(g_buffered_input_stream_new(memory_stream(bytes).get()));
    EXPECT_FALSE(G_IS_POLLABLE_INPUT_STREAM(stream.get()));
    return stream;
}

ReadBody read_to_end(GObjectPtr<GInputStream> stream, std::optional<std::size_t> expected,
                     std::size_t limit) {
    std::optional<ReadBody> result;
    read_body(std::move(stream), expected, limit, [&](ReadBody body) { result = std::move(body); });
    while (!result) {
        g_main_context_iteration(nullptr, TRUE);
    }
    return std::move(*result);
}

TEST(ReadBody, ReadsTheWholeBodyWhateverLengthItWasExpectedToHave) {
    const struct {
        std::size_t size;
        std::optional<std::size_t> expected;
    } cases[] = {
        {4 * mib, 4 * mib},          // as the headers said
        {4 * mib + 5, 4 * mib},      // longer than expected
        {9 * mib + 1, 4},            // much longer, past what one turn reads
        {3, 4 * mib},                // shorter than expected
        {0, 4 * mib},                // empty
        {2 * mib + 7, std::nullopt}, // nothing expected: grown as it comes
        {9 * mib + 1, std::nullopt},
        {0, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto bytes = every_byte_value(c.size);
        for (const bool pollable : {true, false}) {
            const ReadBody body =
                read_to_end(pollable ? memory_stream(bytes) : waiting_stream(bytes), c.expected, 16 * mib);
            EXPECT_FALSE(body.error) << c.size << (pollable ? " from memory" : " by waiting");
            EXPECT_TRUE(body.bytes == bytes) << c.size << (pollable ? " from memory" : " by waiting");
        }
    }
}

TEST(ReadBody, RefusesABodyOverTheLimitAndTakesOneOfExactlyTheLimit) {
    const std::size_t limit = 5 * mib;
    for (const std::optional<std::size_t> expected :
         {std::optional<std::size_t>(limit), std::optional<std::size_t>(),
          std::optional<std::size_t>(limit + 1)}) {
        for (const bool pollable : {true, false}) {
            const auto over = every_byte_value(limit + 1);
            const ReadBody refused =
                read_to_end(pollable ? memory_stream(over) : waiting_stream(over), expected, limit);
            EXPECT_EQ(refused.error, "the request body is larger than 5242880 bytes");
            EXPECT_TRUE(refused.too_large);
            EXPECT_TRUE(refused.bytes.empty());

            const auto exact = every_byte_value(limit);
            const ReadBody taken =
                read_to_end(pollable ? memory_stream(exact) : waiting_stream(exact), expected, limit);
            EXPECT_FALSE(taken.error);
            EXPECT_TRUE(taken.bytes == exact);
        }
    }
}

// A pipe can be read without blocking, but only as far as what has been written into it: the rest of the body
// is waited for on the main loop.
TEST(ReadBody, WaitsForTheRestOfABodyThatArrivesInPieces) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    auto stream = GObjectPtr<GInputStream>::adopt(g_unix_input_stream_new(ends[0], TRUE));
    const auto bytes = every_byte_value(100'000);
    const std::size_t first = 1000;
    ASSERT_EQ(::write(ends[1], bytes.data(), first), static_cast<ssize_t>(first));
    ASSERT_EQ(::fcntl(ends[1], F_SETFL, O_NONBLOCK), 0);

    std::optional<ReadBody> result;
    read_body(std::move(stream), bytes.size(), mib, [&](ReadBody body) { result = std::move(body); });
    EXPECT_FALSE(result);
    std::size_t sent = first;
    while (!result) {
        if (sent < bytes.size()) {
            // A full pipe waits for the reader, on the next turn of the loop.
            const auto wrote =
                ::write(ends[1], bytes.data() + sent, std::min<std::size_t>(4096, bytes.size() - sent));
            ASSERT_TRUE(wrote > 0 || errno == EAGAIN);
            sent += static_cast<std::size_t>(std::max<ssize_t>(wrote, 0));
            if (sent == bytes.size()) {
                ::close(ends[1]);
            }
        }
        g_main_context_iteration(nullptr, sent < bytes.size() ? FALSE : TRUE);
    }
    EXPECT_FALSE(result->error);
    EXPECT_TRUE(result->bytes == bytes);
}

// What a body holds is asked for before the buffer grows: doubling as it goes, never past one byte over the
// limit, and a refusal ends the read with its reason before the buffer holds more.
TEST(ReadBody, AsksBeforeEachGrowthAndStopsWhereItIsRefused) {
    const std::size_t limit = 9 * mib;
    for (const bool pollable : {true, false}) {
        const auto bytes = every_byte_value(limit);
        std::vector<std::size_t> asked;
        std::optional<ReadBody> result;
        read_body(
            pollable ? memory_stream(bytes) : waiting_stream(bytes), std::nullopt, limit,
            [&](ReadBody body) { result = std::move(body); },
            [&](std::size_t size) -> std::optional<std::string> {
                asked.push_back(size);
                return std::nullopt;
            });
        while (!result) {
            g_main_context_iteration(nullptr, TRUE);
        }
        EXPECT_TRUE(result->bytes == bytes);
        EXPECT_EQ(asked, (std::vector<std::size_t>{mib, 2 * mib, 4 * mib, 8 * mib, limit + 1}));

        std::vector<std::size_t> refused_at;
        result.reset();
        read_body(
            pollable ? memory_stream(bytes) : waiting_stream(bytes), std::nullopt, limit,
            [&](ReadBody body) { result = std::move(body); },
            [&](std::size_t size) -> std::optional<std::string> {
                refused_at.push_back(size);
                if (size > 2 * mib) {
                    return "no room for " + std::to_string(size);
                }
                return std::nullopt;
            });
        while (!result) {
            g_main_context_iteration(nullptr, TRUE);
        }
        EXPECT_EQ(result->error, "no room for 4194304");
        EXPECT_FALSE(result->too_large);
        EXPECT_TRUE(result->bytes.empty());
        EXPECT_EQ(refused_at, (std::vector<std::size_t>{mib, 2 * mib, 4 * mib}));
    }
}

TEST(ReadBody, ReportsAStreamThatFails) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    auto stream = GObjectPtr<GInputStream>::adopt(g_unix_input_stream_new(ends[0], TRUE));
    ::close(ends[1]);
    ASSERT_TRUE(g_input_stream_close(stream.get(), nullptr, nullptr));
    const ReadBody body = read_to_end(std::move(stream), 10, mib);
    ASSERT_TRUE(body.error);
    EXPECT_TRUE(body.error->starts_with("the request body could not be read: ")) << *body.error;
    EXPECT_FALSE(body.too_large);
}

} // namespace
} // namespace tolvarin
