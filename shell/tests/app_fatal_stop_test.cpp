/*
 * Death test for fatal_stop. It must write exactly its message and a newline to stderr and exit
 * with EXIT_FAILURE, without running the destructors of live objects or the atexit handlers.
 */
#include "app/fatal_stop.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace tolvarin {
namespace {

struct WritesWhenUnwound {
    ~WritesWhenUnwound() { std::fputs("unwound\n", stderr); }
};

void stop_with_an_exit_handler_and_a_live_object() {
    std::atexit([] { std::fputs("exit handler ran\n", stderr); });
    WritesWhenUnwound live;
    fatal_stop("unable to create thread with 8MiB stack");
}

TEST(FatalStopDeathTest, WritesOnlyItsMessageAndEndsWithoutUnwindingOrExitHandlers) {
    // The "threadsafe" style re-runs the test binary for the child process rather than just
    // forking the current one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The matcher compares all of stderr with the message alone, so any "unwound" or "exit handler
    // ran" line fails the test.
    EXPECT_EXIT(
        stop_with_an_exit_handler_and_a_live_object(), testing::ExitedWithCode(EXIT_FAILURE),
        testing::Matcher<const std::string&>(std::string("unable to create thread with 8MiB stack\n")));
}

} // namespace
} // namespace tolvarin
