#include "platform/event_loop.h"

#include "platform/process_end.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <unistd.h>

namespace tolvarin {
namespace {

using Task = std::function<void()>;

gboolean run_posted_task(gpointer data) {
    (*static_cast<Task*>(data))();
    return G_SOURCE_REMOVE;
}

void free_posted_task(gpointer data) {
    std::unique_ptr<Task>(static_cast<Task*>(data));
}

// The signals that ask the program to end: the terminal or session going (SIGHUP), a terminal's interrupt and
// quit keys, and a plain request (SIGTERM).
constexpr std::array end_signals = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

// What the signal handler shares with the loop: the first signal that asked for the end, and a pipe whose
// writing end tells the loop of each. A handler may do no more than that.
std::atomic<int> first_end_signal = 0;
int end_signal_pipe[2] = {-1, -1};

void on_end_signal(int signal) {
    const int saved = errno;
    int none = 0;
    first_end_signal.compare_exchange_strong(none, signal);
    const char told = 1;
    [[maybe_unused]] const auto written = ::write(end_signal_pipe[1], &told, 1);
    errno = saved;
}

} // namespace

struct EventLoop::State {
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    int exit_code = 0;
    int ending_signal = 0; // none: the loop ended by quit()

    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State() { g_main_loop_unref(loop); }

    // A request to end is taken on the loop, where ending the program is safe, rather than in the handler.
    // The handler stays for the rest of the run: a request that comes while the program ends changes nothing,
    // where the system's default would end it at once, with its work half done.
    static gboolean end_asked(gint fd, GIOCondition, gpointer data) {
        char told[64];
        while (::read(fd, told, sizeof told) > 0) {
        }
        auto* state = static_cast<State*>(data);
        state->ending_signal = first_end_signal.load();
        g_main_loop_quit(state->loop);
        return G_SOURCE_CONTINUE;
    }
};

std::expected<EventLoop, std::string> EventLoop::create(const std::string& program_name,
                                                        const std::string& display_name) {
    if (!is_main_thread()) {
        return std::unexpected("the event loop must not be initialised outside the main thread");
    }
    g_set_prgname(program_name.c_str());
    g_set_application_name(display_name.c_str());
    // No arguments are handed to GTK: the program takes no options, GTK's own included.
    if (!gtk_init_check(nullptr, nullptr)) {
        return std::unexpected("cannot open the display");
    }
    return EventLoop(std::make_unique<State>());
}

EventLoop::EventLoop(std::unique_ptr<State> state) : state_(std::move(state)) {}
EventLoop::EventLoop(EventLoop&&) noexcept = default;
EventLoop& EventLoop::operator=(EventLoop&&) noexcept = default;
EventLoop::~EventLoop() = default;

void EventLoop::run(std::function<void()> on_ready) {
    // High priority, so that it runs before anything the window system or a web process queues meanwhile.
    g_idle_add_full(G_PRIORITY_HIGH, run_posted_task, std::make_unique<Task>(std::move(on_ready)).release(),
                    free_posted_task);
    if (::pipe2(end_signal_pipe, O_NONBLOCK | O_CLOEXEC) == 0) {
        g_unix_fd_add(end_signal_pipe[0], G_IO_IN, State::end_asked, state_.get());
        struct sigaction action {};
        action.sa_handler = on_end_signal;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        for (const int signal : end_signals) {
            sigaddset(&action.sa_mask, signal);
        }
        for (const int signal : end_signals) {
            // A signal the program was started with ignored stays so: SIGHUP under nohup, SIGINT and
            // SIGQUIT for a job a shell starts in the background. Whoever started it asked for that.
            struct sigaction inherited {};
            if (::sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) {
                continue;
            }
            ::sigaction(signal, &action, nullptr);
        }
    }
    g_main_loop_run(state_->loop);
}

void EventLoop::end_process(bool disk_may_stand_still) const {
    tolvarin::end_process({.signal = state_->ending_signal,
                           .code = state_->exit_code,
                           .disk_may_stand_still = disk_may_stand_still});
}

void EventLoop::quit(int exit_code) {
    state_->exit_code = exit_code;
    g_main_loop_quit(state_->loop);
}

// On Linux the process's first thread is the one whose thread id equals the process id.
bool is_main_thread() {
    return gettid() == getpid();
}

void post_to_main_thread(std::function<void()> task) {
    g_idle_add_full(G_PRIORITY_DEFAULT, run_posted_task, std::make_unique<Task>(std::move(task)).release(),
                    free_posted_task);
}

void post_to_main_thread_after(std::chrono::milliseconds delay, std::function<void()> task) {
    g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(delay.count()), run_posted_task,
                       std::make_unique<Task>(std::move(task)).release(), free_posted_task);
}

} // namespace tolvarin
