/*
 * Runs a function to the end on a new POSIX thread whose stack size the caller picks, and blocks
 * the caller until it returns. The name and body reach the thread through a ThreadStart on the
 * caller's stack; the caller joins before returning, so that object outlives the thread.
 * ThreadAttributes ties destroying the attribute object to scope, and each failing pthread step
 * becomes a text naming the step and the system's message for its code.
 */
#include "app/sized_thread.h"

#include <cstring>
#include <pthread.h>

namespace tolvarin {
namespace {

struct ThreadStart {
    std::string name;
    std::function<void()> body;
};

extern "C" void* sized_thread_main(void* argument) {
    auto* start = static_cast<ThreadStart*>(argument);
    // The result is not checked: a name the system refuses leaves the thread unnamed, and the body
    // still runs.
    pthread_setname_np(pthread_self(), start->name.c_str());
    start->body();
    return nullptr;
}

// Owns the attribute object so that every exit path destroys it.
class ThreadAttributes {
  public:
    ThreadAttributes() { initialised_ = pthread_attr_init(&attributes_) == 0; }
    ~ThreadAttributes() {
        if (initialised_) {
            pthread_attr_destroy(&attributes_);
        }
    }
    ThreadAttributes(const ThreadAttributes&) = delete;
    ThreadAttributes& operator=(const ThreadAttributes&) = delete;

    bool initialised() const { return initialised_; }
    pthread_attr_t* get() { return &attributes_; }

  private:
    pthread_attr_t attributes_{};
    bool initialised_ = false;
};

std::string failure(const char* step, int code) {
    return std::string(step) + ": " + std::strerror(code);
}

} // namespace

std::expected<void, std::string> run_on_sized_thread(std::size_t stack_bytes, const std::string& name,
                                                     std::function<void()> body) {
    ThreadAttributes attributes;
    if (!attributes.initialised()) {
        return std::unexpected("pthread_attr_init failed");
    }
    // The system refuses sizes below its own minimum stack, and the error text then names this
    // step.
    if (int code = pthread_attr_setstacksize(attributes.get(), stack_bytes); code != 0) {
        return std::unexpected(failure("pthread_attr_setstacksize", code));
    }
    // The join below keeps this object alive for the thread's whole run.
    ThreadStart start{name, std::move(body)};
    pthread_t thread{};
    if (int code = pthread_create(&thread, attributes.get(), sized_thread_main, &start); code != 0) {
        return std::unexpected(failure("pthread_create", code));
    }
    if (int code = pthread_join(thread, nullptr); code != 0) {
        return std::unexpected(failure("pthread_join", code));
    }
    return {};
}

} // namespace tolvarin
