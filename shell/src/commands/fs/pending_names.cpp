#include "commands/fs/pending_names.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tolvarin {

std::expected<PendingNames::Ticket, int> PendingNames::Hold::add(int folder, const std::string& name) {
    FileDescriptor held(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
    if (!held) {
        return std::unexpected(errno);
    }
    const Ticket ticket = owner_->next_++;
    owner_->records_.emplace(ticket, Name{std::move(held), name});
    return ticket;
}

PendingNames::Ticket PendingNames::Hold::add_append(int file, off_t length) {
    const Ticket ticket = owner_->next_++;
    owner_->records_.emplace(ticket, Append{file, length});
    return ticket;
}

std::optional<PendingNames::Hold> PendingNames::hold() {
    if (ended_) {
        return std::nullopt;
    }
    Hold held(*this);
    if (ended_) {
        return std::nullopt;
    }
    return held;
}

void PendingNames::end() {
    ended_ = true;
    const std::lock_guard lock(mutex_);
    for (const auto& [ticket, record] : records_) {
        if (const auto* name = std::get_if<Name>(&record)) {
            ::unlinkat(name->folder.get(), name->name.c_str(), 0);
        } else {
            // No piece of the append is being added now (add_in_pieces), and none will be.
            const auto& append = std::get<Append>(record);
            ::ftruncate(append.file, append.length);
        }
    }
    records_.clear();
}

} // namespace tolvarin
