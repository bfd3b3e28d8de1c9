/*
 * Writes the message straight to the error descriptor with write(2), then calls _Exit, bypassing
 * buffered streams and exit handlers.
 */
#include "app/fatal_stop.h"

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

namespace tolvarin {
namespace {

void write_all(std::string_view text) noexcept {
    while (!text.empty()) {
        const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
        // A write interrupted by a signal is retried. Any other error, or a write of zero bytes,
        // gives up silently and lets the exit go ahead.
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        // On a partial write, the loop continues with the rest of the text.
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

} // namespace

void fatal_stop(std::string_view message) noexcept {
    write_all(message);
    write_all("\n");
    std::_Exit(EXIT_FAILURE);
}

} // namespace tolvarin
