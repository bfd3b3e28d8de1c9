/*
 * Keeps answers under random nonzero ids behind one mutex; take removes what it returns, so each
 * id is fetched at most once.
 */
#include "bridge/channel_store.h"

namespace tolvarin {

std::uint32_t ChannelStore::put(CommandAnswer answer) {
    std::lock_guard lock(mutex_);
    std::uint32_t id = 0;
    // Draws again on 0 or an id still stored, so 0 is never handed out.
    do {
        id = static_cast<std::uint32_t>(random_());
    } while (id == 0 || answers_.contains(id));
    answers_.emplace(id, std::move(answer));
    return id;
}

std::optional<CommandAnswer> ChannelStore::take(std::uint32_t id) {
    std::lock_guard lock(mutex_);
    const auto found = answers_.find(id);
    if (found == answers_.end()) {
        return std::nullopt;
    }
    CommandAnswer answer = std::move(found->second);
    answers_.erase(found);
    return answer;
}

} // namespace tolvarin
