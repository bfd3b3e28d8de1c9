#pragma once

#include "assets/embedded_files.h"

namespace tolvarin {

// The whole run of the shell: makes the launch's invocation key, builds the context on its own thread,
// builds the ApplicationManager, runs the event loop on the calling (main) thread, opens the configured
// windows as the loop starts and, once the last window is gone or the process is asked to end (SIGTERM,
// SIGINT), runs the command groups' end steps and ends the process: with the loop's exit code, or by that
// signal. Every start-up failure ends the process with a message on the error stream. Never returns.
[[noreturn]] void run_application(const EmbeddedFiles& files);

} // namespace tolvarin
