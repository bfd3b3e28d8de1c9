#include "platform/process_end.h"

#include <array>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tolvarin {
namespace {

// The keeper runs in a copy of this process's memory, beside threads it does not have: it may only make
// system calls.
int keep_until_ended(void* data) {
    const pid_t ending = *static_cast<const pid_t*>(data);
    const int watched = static_cast<int>(::syscall(SYS_pidfd_open, ending, 0));
    if (watched >= 0) {
        // Readable once every thread of the process has ended.
        pollfd until{watched, POLLIN, 0};
        while (::poll(&until, 1, -1) < 0) {
        }
    } else {
        while (::getppid() == ending) {
            ::usleep(10'000);
        }
    }
    ::_exit(0);
}

// Starts the keeper, which shares this process's table of open files (CLONE_FILES) and holds it until this
// process has ended. Where it cannot be started, the process ends as it would without one.
void leave_open_files_to_a_keeper() {
    alignas(16) static std::array<unsigned char, 64 * 1024> stack;
    static pid_t ending = ::getpid();
    // The keeper takes no signal: the program's handlers are not for it, and a signal meant for the program
    // (a terminal's, say, sent to its whole group) must not end it before the program.
    sigset_t all;
    sigset_t kept;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &kept);
    ::clone(keep_until_ended, stack.data() + stack.size(), CLONE_FILES | SIGCHLD, &ending);
    pthread_sigmask(SIG_SETMASK, &kept, nullptr);
}

} // namespace

void end_process(const ProcessEnding& ending) {
    if (ending.disk_may_stand_still) {
        leave_open_files_to_a_keeper();
    }
    if (const int signal = ending.signal; signal != 0) {
        ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
        std::signal(signal, SIG_DFL);
        sigset_t taken;
        sigemptyset(&taken);
        sigaddset(&taken, signal);
        pthread_sigmask(SIG_UNBLOCK, &taken, nullptr);
        std::raise(signal);
    }
    std::_Exit(ending.code);
}

} // namespace tolvarin
