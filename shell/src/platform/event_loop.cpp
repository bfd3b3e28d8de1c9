#include "platform/event_loop.h"

#include <csignal>
#include <cstdlib>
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

} // namespace

struct EventLoop::State {
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    int exit_code = 0;
    int ending_signal = 0; // none: the loop ended by quit()

    template <int Signal> static gboolean end_by(gpointer data) {
        auto* state = static_cast<State*>(data);
        state->ending_signal = Signal;
        g_main_loop_quit(state->loop);
        return G_SOURCE_REMOVE;
    }

    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State() { g_main_loop_unref(loop); }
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
    // A request to end is taken on the loop, where ending the program is safe, rather than in a handler.
    g_unix_signal_add(SIGTERM, State::end_by<SIGTERM>, state_.get());
    g_unix_signal_add(SIGINT, State::end_by<SIGINT>, state_.get());
    g_main_loop_run(state_->loop);
}

void EventLoop::end_process() const {
    if (const int signal = state_->ending_signal; signal != 0) {
        std::signal(signal, SIG_DFL);
        sigset_t taken;
        sigemptyset(&taken);
        sigaddset(&taken, signal);
        pthread_sigmask(SIG_UNBLOCK, &taken, nullptr);
        std::raise(signal);
    }
    std::_Exit(state_->exit_code);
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
