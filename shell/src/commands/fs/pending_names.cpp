#include "commands/fs/pending_names.h"

#include <fcntl.h>
#include <unistd.h>

namespace tolvarin {

std::optional<PendingNames::Hold> PendingNames::hold() {
    Hold held(*this);
    if (ended_) {
        return std::nullopt;
    }
    return held;
}

void PendingNames::end() {
    const std::lock_guard lock(mutex_);
    ended_ = true;
    for (const auto& [folder, name] : names_) {
        ::unlinkat(folder, name.c_str(), 0);
    }
    names_.clear();
}

} // namespace tolvarin
