#pragma once

// The headers directly in platform/ are the layer's interface: they include no GTK, WebKit or GLib header, so
// the start-up sequence drives the platform without seeing it. Headers under platform/gtk/ are the Linux
// backend's own and may only be included by platform code.

#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <string>

namespace tolvarin {

// The GTK main loop. It must be created and run on the process's first thread, which then owns every
// window and web view for the whole run.
class EventLoop {
  public:
    // Prepares the window system under the program's name (lower case, as in process listings and window
    // classes) and display name; the error says why it could not (not the main thread, no display).
    static std::expected<EventLoop, std::string> create(const std::string& program_name,
                                                        const std::string& display_name);

    EventLoop(EventLoop&&) noexcept;
    EventLoop& operator=(EventLoop&&) noexcept;
    ~EventLoop();

    // Runs until quit(), or until the process is asked to end (SIGTERM, SIGINT, SIGHUP, SIGQUIT; one the
    // program was started with ignored stays ignored); on_ready runs once as the loop starts, before any
    // other event is handled. Further such requests, during the program's end or later, change nothing.
    void run(std::function<void()> on_ready);
    void quit(int exit_code);

    // Ends the process the way the loop ended: with the code given to quit(), or by the first signal that
    // asked for the end, taken now as the system takes it (without a core dump), so that whoever started the
    // program learns of it as ever. Tears nothing down. With `disk_may_stand_still` (the program's end steps
    // did not finish in time), the process ends without waiting to close its files (process_end.h).
    [[noreturn]] void end_process(bool disk_may_stand_still) const;

  private:
    struct State;
    explicit EventLoop(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// Queues the task on the main thread's loop; callable from any thread. Tasks run in the order queued.
void post_to_main_thread(std::function<void()> task);

// Runs the task on the main thread's loop once `delay` has passed; callable from any thread.
void post_to_main_thread_after(std::chrono::milliseconds delay, std::function<void()> task);

// Whether the caller runs on the process's first thread, the one that owns the loop, windows and web views.
bool is_main_thread();

} // namespace tolvarin
