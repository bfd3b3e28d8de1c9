#pragma once

#include "app/application_context.h"

namespace tolvarin {

// Builds the context on a thread of its own with an 8 MiB stack and waits for it. The context is one large
// aggregate built in one go, which needs more stack than the main thread is meant to spend. Stops the
// process when the thread cannot be started or the build fails.
ApplicationContext run_context_thread(EmbeddedFiles files, WindowIconLoader load_window_icon);

} // namespace tolvarin
