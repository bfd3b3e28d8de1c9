#pragma once

#include <cstddef>
#include <expected>
#include <functional>
#include <string>

namespace tolvarin {

// Runs body on a new thread with exactly the given stack size and waits until it ends. The name (at most 15
// characters) shows in debuggers and process listings. The error names the step that failed; the body has
// not run then.
std::expected<void, std::string> run_on_sized_thread(std::size_t stack_bytes, const std::string& name,
                                                     std::function<void()> body);

} // namespace tolvarin
