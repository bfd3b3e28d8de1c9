#include "platform/restart_pacing.h"

#include <algorithm>

namespace tolvarin {
namespace {

constexpr std::chrono::milliseconds first_wait = std::chrono::seconds(1);
constexpr std::chrono::milliseconds longest_wait = std::chrono::minutes(1);
// A process that ends sooner than this after its start ended "soon after".
constexpr std::chrono::milliseconds stayed_up = std::chrono::minutes(1);

} // namespace

std::chrono::milliseconds RestartPacing::wait_after_end(Clock::time_point now) {
    if (last_start_ && now - *last_start_ < stayed_up) {
        wait_ = wait_ == std::chrono::milliseconds(0) ? first_wait : std::min(wait_ * 2, longest_wait);
    } else {
        wait_ = std::chrono::milliseconds(0);
    }
    last_start_ = now + wait_;
    return wait_;
}

} // namespace tolvarin
