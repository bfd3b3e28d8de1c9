#include "commands/fs/pending_file.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace tolvarin {
namespace {

// A name nothing else in the folder has yet, hidden, so a file manager showing the folder passes over it.
std::string passing_name(const std::string& name) {
    std::random_device random;
    std::string passing = ".";
    passing.append(name, 0, 200).append(".").append(std::to_string(random())).append(".part");
    return passing;
}

constexpr int name_attempts = 8;

// How a replacement went: the new file has the target's name and what had it is gone, or is left under the
// passing name because it could be neither removed nor given its name back.
enum class Replaced { whole, old_left_beside };

// Gives `from` in `from_folder` the name `name` in `folder` (the same folder), in place of whatever has it.
// When this fails, `from` still names the new file and the target's name what it named.
std::expected<Replaced, int> move_over(int from_folder, const std::string& from, int folder,
                                       const std::string& name) {
    // A rename over an existing file makes some file systems write the new file's data out first (measured
    // at 30 ms for 50 MiB); swapping the two names and then removing the old file does not, and it shows
    // what had the name before anything of it is removed.
    if (::renameat2(from_folder, from.c_str(), folder, name.c_str(), RENAME_EXCHANGE) != 0) {
        if (::renameat(from_folder, from.c_str(), folder, name.c_str()) != 0) {
            return std::unexpected(errno);
        }
        return Replaced::whole;
    }
    if (::unlinkat(from_folder, from.c_str(), 0) == 0) {
        return Replaced::whole;
    }
    // What had the name cannot be removed as a file is (a folder that took the name since it was looked at,
    // say): it gets its name back. Should even that fail, the target holds the new bytes, whole, and the
    // write is done.
    const int error = errno;
    if (::renameat2(from_folder, from.c_str(), folder, name.c_str(), RENAME_EXCHANGE) != 0) {
        return Replaced::old_left_beside;
    }
    return std::unexpected(error);
}

// Writes the folder's new names to the disk, so that a write answered as done survives a power cut. The
// new file is whole under its name whatever this does: its bytes went to the disk before the name, and a
// file system that cannot flush a folder (some network and FUSE ones) leaves the old file in place after
// a power cut at worst, never a broken one. So a failure here refuses nothing.
void flush_folder(int folder) {
    const FileDescriptor readable(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (readable) {
        ::fsync(readable.get());
    }
}

} // namespace

std::expected<PendingFile, int> PendingFile::open(std::shared_ptr<PendingNames> names, int folder,
                                                  const std::string& name, mode_t mode) {
    FileDescriptor unnamed(::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode));
    if (unnamed) {
        return PendingFile(std::move(names), std::move(unnamed), mode, FileDescriptor(-1), "", std::nullopt);
    }
    // A file system without unnamed files (a network share, a memory stick).
    FileDescriptor held(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
    if (!held) {
        return std::unexpected(errno);
    }
    auto hold = names->hold();
    if (!hold || names->stopped()) {
        return std::unexpected(ECANCELED);
    }
    for (int attempt = 0; attempt < name_attempts; ++attempt) {
        std::string passing = passing_name(name);
        FileDescriptor named(
            ::openat(folder, passing.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (named) {
            const auto ticket = hold->add(held.get(), passing);
            if (!ticket) {
                ::unlinkat(folder, passing.c_str(), 0);
                return std::unexpected(ticket.error());
            }
            return PendingFile(std::move(names), std::move(named), mode, std::move(held), std::move(passing),
                               *ticket);
        }
        if (errno != EEXIST) {
            return std::unexpected(errno);
        }
    }
    return std::unexpected(EEXIST);
}

PendingFile::PendingFile(PendingFile&& other) noexcept
    : names_(std::move(other.names_)), file_(std::move(other.file_)), mode_(other.mode_),
      folder_(std::move(other.folder_)), passing_(std::exchange(other.passing_, {})),
      ticket_(std::exchange(other.ticket_, std::nullopt)) {}

PendingFile::~PendingFile() {
    if (!names_) {
        return; // moved from
    }
    auto hold = names_->hold();
    if (!hold) {
        // The program is ending, and it removes the name itself. Closing a file on a disk that stands still
        // would wait until the disk answers, even while the program is being ended, so the file is left open
        // for the end of the process to let go of.
        file_.release();
        return;
    }
    // A name that cannot be removed now is left to the end.
    if (!passing_.empty() && (::unlinkat(folder_.get(), passing_.c_str(), 0) == 0 || errno == ENOENT)) {
        hold->drop(*ticket_);
    }
}

std::expected<void, int> PendingFile::place(int folder, const std::string& name, bool over) {
    // The bytes reach the disk before the name does. A file system may write a new name out within seconds
    // but delayed data only about half a minute later, and a swap of names does not make it write the data
    // first as a rename over a file may: a power cut between the two would leave the target empty.
    if (::fdatasync(file_.get()) != 0) {
        return std::unexpected(errno);
    }
    // A network share may tell of a failed write only when the file is closed.
    if (folder_ && file_.close() != 0) {
        return std::unexpected(errno);
    }
    {
        auto hold = names_->hold();
        if (!hold || names_->stopped()) {
            return std::unexpected(ECANCELED);
        }
        auto placed =
            folder_ ? place_named(*hold, folder, name, over) : place_unnamed(*hold, folder, name, over);
        if (!placed) {
            return placed;
        }
    }
    flush_folder(folder);
    return {};
}

std::expected<void, int> PendingFile::place_unnamed(PendingNames::Hold& hold, int folder,
                                                    const std::string& name, bool over) {
    const std::string from = "/proc/self/fd/" + std::to_string(file_.get());
    if (!over) {
        if (::linkat(AT_FDCWD, from.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            return std::unexpected(errno);
        }
        return {};
    }
    for (int attempt = 0; attempt < name_attempts; ++attempt) {
        const std::string passing = passing_name(name);
        if (::linkat(AT_FDCWD, from.c_str(), folder, passing.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            if (errno == EEXIST) {
                continue;
            }
            return std::unexpected(errno);
        }
        // The passing name lives only under the caller's hold, so the end never sees it; unless it is left
        // naming the old file, which the end must then remove.
        auto moved = move_over(folder, passing, folder, name);
        if (!moved) {
            ::unlinkat(folder, passing.c_str(), 0);
            return std::unexpected(moved.error());
        }
        if (*moved == Replaced::old_left_beside) {
            hold.add(folder, passing);
        }
        return {};
    }
    return std::unexpected(EEXIST);
}

std::expected<void, int> PendingFile::place_named(PendingNames::Hold& hold, int folder,
                                                  const std::string& name, bool over) {
    // The passing name is the target's now, or it names what the target's name held: either way it is no
    // longer the pending file's to remove. In the second case its record stays, for the end.
    const auto let_go = [&](bool keep_record) {
        if (!keep_record) {
            hold.drop(*ticket_);
        }
        ticket_.reset();
        passing_.clear();
    };
    if (over) {
        auto moved = move_over(folder_.get(), passing_, folder, name);
        if (!moved) {
            return std::unexpected(moved.error());
        }
        let_go(*moved == Replaced::old_left_beside);
        return {};
    }
    if (::renameat2(folder_.get(), passing_.c_str(), folder, name.c_str(), RENAME_NOREPLACE) == 0) {
        let_go(false);
        return {};
    }
    // Some network file systems cannot rename without replacing, but can link without replacing; the
    // passing name then goes with this.
    if (errno != EINVAL || ::linkat(folder_.get(), passing_.c_str(), folder, name.c_str(), 0) != 0) {
        return std::unexpected(errno);
    }
    return {};
}

} // namespace tolvarin
