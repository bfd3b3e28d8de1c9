/*
 * Keeps the records that the program's end must undo: passing names to unlink and appended files
 * to cut back to their old length. A per-page PendingNames forwards hold, for_page, leave_page and
 * end to its program_ owner, so records go into the owner's map. Holds add records under fresh
 * tickets. end marks the registry ended, takes every record under mutex_, and undoes each one on
 * its own thread, joining all of them before it returns.
 */
#include "commands/fs/pending_names.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tolvarin {

std::expected<PendingNames::Ticket, int> PendingNames::Hold::add(int folder, const std::string& name) {
    // The folder is duplicated, so the record stays usable after the caller closes its own
    // descriptor.
    FileDescriptor held(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
    if (!held) {
        return std::unexpected(errno);
    }
    // Tickets come from an increasing counter, so a new record never reuses a live record's key.
    const Ticket ticket = owner_->next_++;
    owner_->records_.emplace(ticket, Name{std::move(held), name});
    return ticket;
}

std::expected<std::pair<PendingNames::Ticket, std::shared_ptr<PendingNames::AppendedFile>>, int>
PendingNames::Hold::add_append(int file, off_t length) {
    FileDescriptor held(::fcntl(file, F_DUPFD_CLOEXEC, 0));
    if (!held) {
        return std::unexpected(errno);
    }
    // The caller and the record share one AppendedFile, so what the caller adds to `added` is what
    // end sees.
    auto appended = std::make_shared<AppendedFile>(std::move(held), length);
    const Ticket ticket = owner_->next_++;
    owner_->records_.emplace(ticket, appended);
    return std::pair{ticket, std::move(appended)};
}

void PendingNames::AppendedFile::take_back() {
    struct stat now {};
    // Cuts back only when the file grew by exactly `added`: with length 100 and added 20, a size
    // of 120 is cut to 100, while 125 is left as it is.
    if (::fstat(file.get(), &now) == 0 && now.st_size >= length &&
        static_cast<std::uint64_t>(now.st_size - length) == added) {
        ::ftruncate(file.get(), length);
    }
}

std::optional<PendingNames::Hold> PendingNames::hold() {
    if (program_) {
        return program_->hold();
    }
    if (ended_) {
        return std::nullopt;
    }
    Hold held(*this);
    // Checked again once the hold is taken, so a hold that raced with end setting the flag is
    // given up.
    if (ended_) {
        return std::nullopt;
    }
    return held;
}

std::shared_ptr<PendingNames> PendingNames::for_page(const std::string& webview) {
    if (program_) {
        return program_->for_page(webview);
    }
    const std::lock_guard lock(pages_mutex_);
    // operator[] creates the entry on first use, and every PendingNames made for this webview
    // shares its flag until leave_page.
    auto& gone = pages_[webview];
    if (!gone) {
        gone = std::make_shared<std::atomic<bool>>(false);
    }
    return std::make_shared<PendingNames>(PageKey{}, shared_from_this(), gone);
}

void PendingNames::leave_page(const std::string& webview) {
    if (program_) {
        program_->leave_page(webview);
        return;
    }
    const std::lock_guard lock(pages_mutex_);
    if (const auto page = pages_.find(webview); page != pages_.end()) {
        *page->second = true;
        pages_.erase(page);
    }
}

void PendingNames::end() {
    if (program_) {
        program_->end();
        return;
    }
    // Set before the records are taken, so hold refuses from here on.
    ended_ = true;
    std::map<Ticket, std::variant<Name, Append>> records;
    {
        // Once the step under way is done, nothing more is recorded or dropped: every later hold is refused.
        const std::lock_guard lock(mutex_);
        records = std::exchange(records_, {});
    }
    std::vector<std::thread> taking_back;
    for (auto& [ticket, record] : records) {
        // One thread per record, so one stuck on a disk that does not answer does not delay the
        // others, though end still joins them all.
        taking_back.emplace_back([record = std::move(record)] {
            if (const auto* name = std::get_if<Name>(&record)) {
                ::unlinkat(name->folder.get(), name->name.c_str(), 0);
            } else {
                auto& appended = *std::get<Append>(record);
                // Waits for `pieces`, so take_back never runs while another holder of that lock is
                // between its steps.
                const std::lock_guard piece(appended.pieces);
                appended.take_back();
            }
        });
    }
    for (auto& thread : taking_back) {
        thread.join();
    }
}

} // namespace tolvarin
