#pragma once

#include <chrono>
#include <optional>

namespace tolvarin {

// How soon a web view gets a new web process once its own has ended unexpectedly (a crash, or ended by the
// system for its memory): at once the first time; when the new one ends again within a minute of its start,
// after a wait that doubles each time, from one second up to a minute, so that a page that cannot stay up
// never keeps the machine busy. A process that stayed up for a minute starts the count over.
class RestartPacing {
  public:
    using Clock = std::chrono::steady_clock;

    // The web process ended at `now`: how long to wait before the next one starts, which is then counted as
    // started at the end of that wait.
    std::chrono::milliseconds wait_after_end(Clock::time_point now);

  private:
    std::optional<Clock::time_point> last_start_;
    std::chrono::milliseconds wait_{0};
};

} // namespace tolvarin
