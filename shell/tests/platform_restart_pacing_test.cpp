#include "platform/restart_pacing.h"

#include <gtest/gtest.h>
#include <vector>

namespace tolvarin {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Each end of the web process, as seconds after the one before it, and the wait before the next start.
TEST(RestartPacing, StartsAtOnceThenWaitsLongerWhileTheProcessKeepsEndingSoonAfterItsStart) {
    struct End {
        double seconds_after_the_last_end;
        milliseconds wait;
    };
    const std::vector<End> ends = {
        {0, milliseconds(0)}, // the first end: a new process at once
        {10, seconds(1)},     // ended again 10 s after it started
        {5, seconds(2)},      // 4 s after its start, which came 1 s after the end
        {2.5, seconds(4)},    // ended as soon as it came up
        {4, seconds(8)},
        {8, seconds(16)},
        {16, seconds(32)},
        {32, seconds(60)},
        {60, seconds(60)},          // started 60 s after the end, ended at once: still a minute
        {60 + 59, seconds(60)},     // up for 59 s: still soon after
        {60 + 60, milliseconds(0)}, // up for a whole minute: at once again
        {30, seconds(1)},           // and the count starts over
    };
    RestartPacing pacing;
    auto now = RestartPacing::Clock::time_point() + std::chrono::hours(1);
    for (std::size_t i = 0; i < ends.size(); ++i) {
        now += std::chrono::duration_cast<RestartPacing::Clock::duration>(
            std::chrono::duration<double>(ends[i].seconds_after_the_last_end));
        EXPECT_EQ(pacing.wait_after_end(now), ends[i].wait) << "end " << i;
    }
}

} // namespace
} // namespace tolvarin
