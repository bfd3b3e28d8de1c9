#include "bridge/part_buffers.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace tolvarin {
namespace {

Bytes given(std::size_t capacity) {
    Bytes buffer;
    buffer.reserve(capacity);
    buffer.assign(16, 7);
    return buffer;
}

TEST(PartBuffers, HandsOutAgainTheLargeBuffersGivenBackAndKeepsOnlyAFew) {
    const std::size_t large = part_buffer_min_bytes + 10;

    Bytes small = given(part_buffer_min_bytes - 1);
    give_back_part_buffer(std::move(small));
    Bytes first = given(large);
    const auto* first_storage = first.data();
    give_back_part_buffer(std::move(first));
    EXPECT_NE(part_buffer(large + 1).data(), first_storage); // too small for it: stays kept
    const Bytes again = part_buffer(part_buffer_min_bytes - 1);
    EXPECT_EQ(again.data(), first_storage);
    EXPECT_TRUE(again.empty());
    EXPECT_GE(again.capacity(), large);
    EXPECT_EQ(part_buffer(100).capacity(), 100U); // the small one was not kept

    // Each given back with a room of its own; a fresh one has just the room asked for.
    for (std::size_t i = 1; i <= 6; ++i) {
        give_back_part_buffer(given(large + i));
    }
    std::vector<Bytes> taken;
    for (int i = 0; i < 6; ++i) {
        taken.push_back(part_buffer(large));
    }
    const auto reused = std::ranges::count_if(taken, [&](const Bytes& b) { return b.capacity() > large; });
    EXPECT_EQ(reused, 4);
}

} // namespace
} // namespace tolvarin
