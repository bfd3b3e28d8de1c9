#include "platform/background_work.h"

#include <atomic>
#include <chrono>
#include <glib.h>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace tolvarin {
namespace {

// Records the thread it goes on.
class GoneOn {
  public:
    explicit GoneOn(std::atomic<std::thread::id>& gone_on) : gone_on_(gone_on) {}
    GoneOn(const GoneOn&) = delete;
    GoneOn& operator=(const GoneOn&) = delete;
    ~GoneOn() { gone_on_ = std::this_thread::get_id(); }

  private:
    std::atomic<std::thread::id>& gone_on_;
};

// What a work holds last may be a file whose closing or removal waits on the disk: it goes on the worker
// that ran the work, never on the thread whose loop hears that the work is done.
TEST(RunInBackground, LetsGoOfWhatTheWorkHoldsOnItsWorker) {
    std::atomic<std::thread::id> ran_on;
    std::atomic<std::thread::id> gone_on;
    run_in_background(
        [held = std::make_shared<GoneOn>(gone_on), &ran_on] { ran_on = std::this_thread::get_id(); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (gone_on.load() == std::thread::id() && std::chrono::steady_clock::now() < deadline) {
        g_main_context_iteration(nullptr, FALSE);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The task's own end, queued on this thread's loop, runs too.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    EXPECT_NE(gone_on.load(), std::thread::id());
    EXPECT_EQ(gone_on.load(), ran_on.load());
    EXPECT_NE(gone_on.load(), std::this_thread::get_id());
}

} // namespace
} // namespace tolvarin
