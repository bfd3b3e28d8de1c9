/*
 * Tests run_on_sized_thread, which runs a body on another thread with the requested stack size and
 * name and waits for it to finish before returning. If the stack cannot be had, it returns an
 * error and the body never runs.
 */
#include "app/sized_thread.h"

#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <pthread.h>

namespace tolvarin {
namespace {

TEST(SizedThread, RunsTheBodyOnANamedThreadWithTheGivenStackAndWaitsForIt) {
    constexpr std::size_t stack_bytes = std::size_t{8} * 1024 * 1024;
    const pthread_t caller = pthread_self();
    // The body writes these locals and the test reads them after the call, which depends on the
    // call waiting for the thread.
    bool other_thread = false;
    std::size_t observed_stack = 0;
    // Sixteen bytes is the thread-name limit: 15 characters plus the terminator.
    char observed_name[16] = {};

    auto ran = run_on_sized_thread(stack_bytes, "app-context", [&] {
        other_thread = pthread_equal(pthread_self(), caller) == 0;
        pthread_attr_t attributes;
        // pthread_getattr_np is the GNU extension that reports the attributes of a thread that is
        // already running.
        ASSERT_EQ(pthread_getattr_np(pthread_self(), &attributes), 0);
        pthread_attr_getstacksize(&attributes, &observed_stack);
        pthread_attr_destroy(&attributes);
        pthread_getname_np(pthread_self(), observed_name, sizeof observed_name);
    });

    ASSERT_TRUE(ran.has_value()) << ran.error();
    EXPECT_TRUE(other_thread);
    EXPECT_EQ(observed_stack, stack_bytes);
    EXPECT_STREQ(observed_name, "app-context");
}

TEST(SizedThread, ReportsAStackThatCannotBeHadWithoutRunningTheBody) {
    bool ran_body = false;
    // One byte is below any usable stack, and half the address range cannot be reserved.
    for (std::size_t stack_bytes : {std::size_t{1}, std::numeric_limits<std::size_t>::max() / 2}) {
        auto ran = run_on_sized_thread(stack_bytes, "too-big", [&] { ran_body = true; });
        EXPECT_FALSE(ran.has_value()) << stack_bytes;
    }
    EXPECT_FALSE(ran_body);
}

} // namespace
} // namespace tolvarin
