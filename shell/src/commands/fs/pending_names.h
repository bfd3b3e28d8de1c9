#pragma once

#include "commands/fs/file_io.h"

#include <atomic>
#include <cstdint>
#include <expected>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <variant>

namespace tolvarin {

// What unfinished writes would leave behind if the program ended now: the names their new bytes wait under
// beside their targets (on file systems without unnamed files), old files that could not be removed once
// their target had its new bytes, and files that appends are under way to. The process ends without tearing
// anything down, so the program's end takes these back itself: however far a write has come, the end leaves
// its target as it was, and nothing beside. Names are made, moved and removed, and appends recorded and
// finished, only under a hold; an append adds each piece under a lock of its own. The end waits only for a
// step under way, never for a write.
//
// A page's writes go through a registry of their own (for_page), which records into the program's, so the
// end takes them back as well; when the page is gone (its web process ended, or another page replaced it),
// they stop too, each at its next step, and take back what they made themselves, as the program goes on.
class PendingNames : public std::enable_shared_from_this<PendingNames> {
    struct PageKey {};

  public:
    // Names one record.
    using Ticket = std::uint64_t;

    // A file an append is under way to. The append adds each piece under `pieces`, having seen that the end
    // has not begun (ended()); the end takes that lock before it cuts the file back, so no piece is added
    // after.
    struct AppendedFile {
        AppendedFile(FileDescriptor held, off_t old_length) : file(std::move(held)), length(old_length) {}
        // Cuts the file back to `length`, as long as the append's own bytes are still its last: when another
        // writer has added to it since, cutting it back would take theirs too, and the file is left as it is.
        // Under `pieces`.
        void take_back();

        std::mutex pieces;
        FileDescriptor file;
        off_t length;            // the file's length as the append was recorded, before its first byte
        std::uint64_t added = 0; // the bytes the append has put in the file, under `pieces`
    };

    // Keeps the end out while it lives. What it records, the end takes back.
    class Hold {
      public:
        // A name in `folder` that the end must remove; the record keeps a descriptor of the folder of its
        // own, so it may outlive the caller's. The system error number when the folder cannot be held.
        std::expected<Ticket, int> add(int folder, const std::string& name);
        // An append under way to the regular file open as `file`, which was `length` bytes long before it:
        // the end cuts the file back to that length, through a descriptor of the file of its own (in the
        // AppendedFile it answers, which the caller keeps until its hold is let go, so that the descriptor is
        // never closed under a hold). The system error number when the file cannot be held.
        std::expected<std::pair<Ticket, std::shared_ptr<AppendedFile>>, int> add_append(int file,
                                                                                        off_t length);
        // A record whose name is gone or has become a target's, or whose append has finished.
        void drop(Ticket ticket) { owner_->records_.erase(ticket); }

      private:
        friend class PendingNames;
        explicit Hold(PendingNames& owner) : owner_(&owner), lock_(owner.mutex_) {}
        PendingNames* owner_;
        std::unique_lock<std::mutex> lock_;
    };

    PendingNames() = default;
    PendingNames(PageKey, std::shared_ptr<PendingNames> program,
                 std::shared_ptr<const std::atomic<bool>> gone)
        : program_(std::move(program)), gone_(std::move(gone)) {}

    // A hold; nothing once the end has begun: no name may then be made or moved, nor an append finished.
    std::optional<Hold> hold();

    // Whether the end has begun.
    bool ended() const { return program_ ? program_->ended() : ended_.load(); }

    // Whether a write must go no further: the program's end has begun, or the page that asked for it is gone.
    // Its next step is refused, and it takes back what it made.
    bool stopped() const { return ended() || (gone_ && *gone_); }

    // The registry for the writes of the page now shown in web view `webview`, until it is left.
    std::shared_ptr<PendingNames> for_page(const std::string& webview);

    // The page shown in `webview` is gone: its writes stop. The page after it starts afresh.
    void leave_page(const std::string& webview);

    // The program's end: refuses every later hold at once, then, once the step under way is done, removes
    // every recorded name and cuts every file an append is under way to back to its old length. Each record
    // is taken back on a thread of its own, so a disk that stands still holds up only what lies on it.
    void end();

  private:
    struct Name {
        FileDescriptor folder;
        std::string name;
    };
    using Append = std::shared_ptr<AppendedFile>;
    // Where a page's registry records: the program's. Nothing in the program's own.
    std::shared_ptr<PendingNames> program_;
    std::shared_ptr<const std::atomic<bool>> gone_; // a page's registry: whether its page is gone
    std::mutex pages_mutex_;
    // The program's: whether the page now shown in each web view is gone.
    std::map<std::string, std::shared_ptr<std::atomic<bool>>> pages_;
    std::mutex mutex_;
    std::atomic<bool> ended_ = false;
    Ticket next_ = 0;
    std::map<Ticket, std::variant<Name, Append>> records_;
};

} // namespace tolvarin
