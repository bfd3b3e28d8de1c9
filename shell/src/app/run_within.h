#pragma once

#include <chrono>
#include <functional>

namespace tolvarin {

// Runs `work` on a thread of its own and waits for it at most `limit`: true when it finished in time. Work
// that has not finished by then goes on, unwaited for, for as long as the process lives; it must own or
// outlive whatever it uses.
bool run_within(std::chrono::milliseconds limit, std::function<void()> work);

} // namespace tolvarin
