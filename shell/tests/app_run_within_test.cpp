#include "app/run_within.h"

#include <atomic>
#include <future>
#include <gtest/gtest.h>

namespace tolvarin {
namespace {

TEST(RunWithin, WaitsForWorkThatFinishesInTime) {
    std::atomic<bool> ran = false;
    EXPECT_TRUE(run_within(std::chrono::seconds(10), [&] { ran = true; }));
    EXPECT_TRUE(ran);
}

// Work that waits on something that does not come (a disk that stands still) is left to go on; the caller
// goes on once the limit has passed.
TEST(RunWithin, GoesOnWithoutWorkThatIsStillWaitingWhenTheLimitHasPassed) {
    auto release = std::make_shared<std::promise<void>>();
    auto finished = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    EXPECT_FALSE(run_within(std::chrono::milliseconds(50), [released, finished] {
        released.wait();
        finished->set_value();
    }));
    release->set_value();
    finished->get_future().wait();
}

} // namespace
} // namespace tolvarin
