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
    return "." + name.substr(0, 200) + "." + std::to_string(random()) + ".part";
}

constexpr int name_attempts = 8;

// Moves `from` in `from_folder` to `name` in `folder`, in place of whatever has that name.
std::expected<void, int> move_over(int from_folder, const std::string& from, int folder,
                                   const std::string& name) {
    // A rename over an existing file makes some file systems write the new file's data out first (measured
    // at 30 ms for 50 MiB); swapping the two names and then removing the old file does not.
    if (::renameat2(from_folder, from.c_str(), folder, name.c_str(), RENAME_EXCHANGE) == 0) {
        ::unlinkat(from_folder, from.c_str(), 0);
        return {};
    }
    if (::renameat(from_folder, from.c_str(), folder, name.c_str()) != 0) {
        return std::unexpected(errno);
    }
    return {};
}

} // namespace

std::expected<PendingFile, int> PendingFile::open(int folder, const std::string& name, mode_t mode) {
    FileDescriptor unnamed(::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode));
    if (unnamed) {
        return PendingFile(std::move(unnamed), mode, FileDescriptor(-1), "");
    }
    // A file system without unnamed files (a network share, a memory stick).
    FileDescriptor held(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
    if (!held) {
        return std::unexpected(errno);
    }
    for (int attempt = 0; attempt < name_attempts; ++attempt) {
        std::string passing = passing_name(name);
        FileDescriptor named(
            ::openat(folder, passing.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (named) {
            return PendingFile(std::move(named), mode, std::move(held), std::move(passing));
        }
        if (errno != EEXIST) {
            return std::unexpected(errno);
        }
    }
    return std::unexpected(EEXIST);
}

PendingFile::PendingFile(PendingFile&& other) noexcept
    : file_(std::move(other.file_)), mode_(other.mode_), folder_(std::move(other.folder_)),
      passing_(std::exchange(other.passing_, {})) {}

PendingFile::~PendingFile() {
    if (!passing_.empty()) {
        ::unlinkat(folder_.get(), passing_.c_str(), 0);
    }
}

std::expected<void, int> PendingFile::place(int folder, const std::string& name, bool over) {
    if (!folder_) {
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
            auto moved = move_over(folder, passing, folder, name);
            if (!moved) {
                ::unlinkat(folder, passing.c_str(), 0);
            }
            return moved;
        }
        return std::unexpected(EEXIST);
    }
    // A network share may tell of a failed write only when the file is closed.
    if (file_.close() != 0) {
        return std::unexpected(errno);
    }
    if (over) {
        auto moved = move_over(folder_.get(), passing_, folder, name);
        if (moved) {
            passing_.clear();
        }
        return moved;
    }
    if (::renameat2(folder_.get(), passing_.c_str(), folder, name.c_str(), RENAME_NOREPLACE) == 0) {
        passing_.clear();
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
