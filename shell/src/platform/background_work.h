#pragma once

#include <functional>

namespace tolvarin {

// Runs work on a worker thread of GLib's shared task pool. Work must not touch windows or web views; what it
// has for them it hands over with post_to_main_thread (or a SchemeResponder, which does so itself). The work,
// and all it captured, is let go on the worker too, once it has run.
void run_in_background(std::function<void()> work);

} // namespace tolvarin
