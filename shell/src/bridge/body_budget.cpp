/*
 * Counts the body bytes that calls hold, in total and per page, under one lock. HeldBody tracks
 * one call's growing body and takes from the budget only the increase over what it holds, then
 * gives everything back on destruction. A page's entry exists only while it holds more than zero
 * bytes.
 */
#include "bridge/body_budget.h"

#include "acl/access_list.h"

#include <algorithm>
#include <utility>

namespace tolvarin {

bool BodyBudget::take(const std::string& page, bool local, std::uint64_t bytes) {
    const std::scoped_lock lock(mutex_);
    // `taken_` never exceeds max_bytes, so this subtraction cannot wrap.
    if (bytes > max_bytes - taken_) {
        return false;
    }
    const auto held = pages_.find(page);
    const std::uint64_t page_taken = held == pages_.end() ? 0 : held->second;
    // The min keeps the subtraction from wrapping when a page already holds more than its share;
    // such a page then gets no room.
    if (!local && bytes > max_page_bytes - std::min(page_taken, max_page_bytes)) {
        return false;
    }
    // A zero take succeeds without creating a map entry, so no entry ever holds zero.
    if (bytes == 0) {
        return true;
    }
    taken_ += bytes;
    pages_[page] = page_taken + bytes;
    return true;
}

void BodyBudget::give_back(const std::string& page, std::uint64_t bytes) {
    const std::scoped_lock lock(mutex_);
    const auto held = pages_.find(page);
    if (held == pages_.end()) {
        return;
    }
    // Giving back is capped at what the page holds, and an unknown page is ignored, so `taken_`
    // always stays equal to the sum of the entries.
    const std::uint64_t given = std::min(bytes, held->second);
    taken_ -= given;
    held->second -= given;
    if (held->second == 0) {
        pages_.erase(held);
    }
}

std::uint64_t BodyBudget::taken() const {
    const std::scoped_lock lock(mutex_);
    return taken_;
}

// `page_` is declared before `local_`, so it is already initialised when read here.
HeldBody::HeldBody(std::shared_ptr<BodyBudget> budget, std::string page)
    : budget_(std::move(budget)), page_(std::move(page)), local_(CallOrigin::of_page(page_).local) {}

HeldBody::~HeldBody() {
    budget_->give_back(page_, bytes_);
}

bool HeldBody::hold(std::uint64_t bytes) {
    // Only the growth is taken: holding 100 bytes, hold(250) takes 150, and hold(80) takes
    // nothing.
    if (bytes <= bytes_) {
        return true;
    }
    if (!budget_->take(page_, local_, bytes - bytes_)) {
        return false;
    }
    bytes_ = bytes;
    return true;
}

} // namespace tolvarin
