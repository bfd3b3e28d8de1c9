/*
 * Runs the context build on a thread with an 8 MiB stack. The lambda captures the inputs and the
 * result slot by reference, and the built context is handed back by move. A std::exception thrown
 * by the build stops the process with its message.
 */
#include "app/context_thread.h"

#include "app/fatal_stop.h"
#include "app/sized_thread.h"

#include <exception>
#include <optional>
#include <utility>

namespace tolvarin {
namespace {

constexpr std::size_t context_stack_bytes = std::size_t{8} * 1024 * 1024;

} // namespace

ApplicationContext run_context_thread(EmbeddedFiles files, WindowIconLoader load_window_icon) {
    std::optional<ApplicationContext> context;
    auto started =
        run_on_sized_thread(context_stack_bytes, "app-context", [&files, &load_window_icon, &context] {
            try {
                context.emplace(build_application_context(std::move(files), load_window_icon));
            } catch (const std::exception& failure) {
                fatal_stop(failure.what());
            }
        });
    if (!started) {
        // Both failure paths, this one and the catch inside the thread, end the process.
        fatal_stop("unable to create thread with 8MiB stack");
    }
    return std::move(*context);
}

} // namespace tolvarin
