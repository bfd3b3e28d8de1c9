#pragma once

#include <string_view>

namespace tolvarin {

// Writes the message and a line break to the error stream and ends the process at once: no unwinding, no
// exit handlers, no flushing of other streams. Start-up failures and broken invariants end here, because a
// half-built shell has nothing it could safely tear down.
[[noreturn]] void fatal_stop(std::string_view message) noexcept;

} // namespace tolvarin
