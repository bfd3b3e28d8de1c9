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

namespace {

// Cuts the file an append is under way to back to its old length. Its descriptor is first pointed at the null
// device, so that no more of the append reaches the file; a write already under way finishes before the cut,
// which waits for it.
void take_back(int file, off_t length) {
    const FileDescriptor appended(::fcntl(file, F_DUPFD_CLOEXEC, 0));
    const FileDescriptor nowhere(::open("/dev/null", O_WRONLY | O_CLOEXEC));
    if (nowhere) {
        ::dup3(nowhere.get(), file, O_CLOEXEC);
    }
    if (appended) {
        ::ftruncate(appended.get(), length);
    }
}

} // namespace

void PendingNames::end() {
    ended_ = true;
    const std::lock_guard lock(mutex_);
    for (const auto& [ticket, record] : records_) {
        if (const auto* name = std::get_if<Name>(&record)) {
            ::unlinkat(name->folder.get(), name->name.c_str(), 0);
        } else {
            const auto& append = std::get<Append>(record);
            take_back(append.file, append.length);
        }
    }
    records_.clear();
}

} // namespace tolvarin
