/*
 * The completion flag lives in a shared_ptr that both the waiter and the worker hold, so a worker
 * that finishes after the wait gave up still writes to live memory.
 */
#include "app/run_within.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace tolvarin {

bool run_within(std::chrono::milliseconds limit, std::function<void()> work) {
    struct Done {
        std::mutex mutex;
        std::condition_variable changed;
        bool done = false;
    };
    auto done = std::make_shared<Done>();
    std::thread([done, work = std::move(work)] {
        work();
        const std::lock_guard lock(done->mutex);
        done->done = true;
        done->changed.notify_all();
    }).detach();
    std::unique_lock lock(done->mutex);
    // The predicate guards against spurious wake-ups; the result is true only if the flag was set
    // within limit.
    return done->changed.wait_for(lock, limit, [&] { return done->done; });
}

} // namespace tolvarin
