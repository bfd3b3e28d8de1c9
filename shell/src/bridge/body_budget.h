#pragma once

#include "bridge/bridge_protocol.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace tolvarin {

// The refusal of a body for which the budget has no room.
inline constexpr std::string_view no_room_text = "too many large calls are under way at once";

// What the bodies of one web view's calls hold in memory at once: the parts of large raw bodies that
// BodyParts keeps, and the bodies of bridge scheme calls read whole (HeldBody). A body read whole is let go
// where its call ends, on any thread, so the budget is shared under a lock.
class BodyBudget {
  public:
    // Room for two calls of the largest body at once.
    static constexpr std::uint64_t max_bytes = 2 * max_call_body_bytes;
    // What the calls of any one page but the shell's own may hold: what leaves room for one of the shell's
    // pages to send a body of the largest size, its last part's buffer included, whatever the others do.
    static constexpr std::uint64_t max_page_bytes = max_bytes - max_call_body_bytes - body_part_bytes;

    // Counts `bytes` more for `page` if they fit within the cap and, for a page that is not one of the
    // shell's own (`local`), within the page's share; counts nothing and answers false otherwise.
    bool take(const std::string& page, bool local, std::uint64_t bytes);
    // Stops counting `bytes` that `page` took.
    void give_back(const std::string& page, std::uint64_t bytes);
    // What all pages hold.
    std::uint64_t taken() const;

  private:
    mutable std::mutex mutex_;
    std::uint64_t taken_ = 0;
    std::map<std::string, std::uint64_t, std::less<>> pages_;
};

// What one call's body holds from the first byte read until the call ends, counted in a budget under the
// calling page. Let go, with all it counted, when it goes.
class HeldBody {
  public:
    HeldBody(std::shared_ptr<BodyBudget> budget, std::string page);
    HeldBody(const HeldBody&) = delete;
    HeldBody& operator=(const HeldBody&) = delete;
    ~HeldBody();

    // Counts the body as holding `bytes` from now on, when the budget has room for what that adds; false,
    // with the count left as it was, when it has not. Holding less than before keeps the larger count.
    bool hold(std::uint64_t bytes);
    std::uint64_t bytes() const { return bytes_; }

  private:
    std::shared_ptr<BodyBudget> budget_;
    std::string page_;
    bool local_;
    std::uint64_t bytes_ = 0;
};

} // namespace tolvarin
