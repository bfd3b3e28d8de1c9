#include "commands/fs/write_file.h"

#include "bridge/bridge_protocol.h"
#include "bridge/page_echo.h"
#include "bridge/part_buffers.h"
#include "commands/fs/path_header.h"
#include "commands/fs/write_options.h"
#include "commands/path/lexical.h"
#include "text/ascii_case.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <span>
#include <sys/stat.h>
#include <unistd.h>

namespace tolvarin {
namespace {

// Closes the descriptor it holds when it goes.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor& operator=(FileDescriptor&&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    // Closes now, for the caller who must know whether the last of the data reached the file.
    int close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

  private:
    int fd_;
};

std::string system_error_text(int error) {
    return std::string(std::strerror(error)) + " (os error " + std::to_string(error) + ")";
}

std::string forbidden(const std::string& path) {
    return "forbidden path: " + echo_text(path);
}

std::string open_failure(const std::string& path, const std::string& error) {
    return "failed to open file at path: " + echo_text(path) + " with error: " + error;
}

std::string write_failure(const std::string& path, const std::string& error) {
    return "failed to write bytes to file at path: " + echo_text(path) + " with error: " + error;
}

// The bytes to write, in order: a raw body as it is (whole or in its pieces), or a JSON array of integers
// from 0 to 255. `storage` holds the bytes of an array.
std::expected<std::vector<std::span<const std::uint8_t>>, std::string> body_bytes(const Payload& payload,
                                                                                  Bytes& storage) {
    if (const auto* raw = std::get_if<Bytes>(&payload)) {
        return std::vector<std::span<const std::uint8_t>>{*raw};
    }
    if (const auto* pieces = std::get_if<BytePieces>(&payload)) {
        return std::vector<std::span<const std::uint8_t>>(pieces->pieces.begin(), pieces->pieces.end());
    }
    const auto& json = std::get<nlohmann::json>(payload);
    if (!json.is_array()) {
        return std::unexpected(std::string("unexpected invoke body"));
    }
    storage.reserve(json.size());
    for (const auto& element : json) {
        if (!element.is_number_integer() || element.get<std::int64_t>() < 0 ||
            element.get<std::int64_t>() > 255) {
            return std::unexpected("invalid byte in the data to write: " + echo_json(element));
        }
        storage.push_back(static_cast<std::uint8_t>(element.get<std::int64_t>()));
    }
    return std::vector<std::span<const std::uint8_t>>{storage};
}

// The real path of the folder `folder` refers to, checked to be the very folder `folder_fd` holds, so a
// link swapped in between the two looks cannot redirect the write.
std::optional<std::string> real_folder(const std::string& folder, int folder_fd) {
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(folder.c_str(), nullptr), &std::free);
    struct stat held {};
    struct stat named {};
    if (!real || ::fstat(folder_fd, &held) != 0 || ::stat(real.get(), &named) != 0 ||
        held.st_dev != named.st_dev || held.st_ino != named.st_ino) {
        return std::nullopt;
    }
    return std::string(real.get());
}

// One write of tens of MiB was measured at up to ten times the time of the same bytes written 1 MiB at a
// time (the kernel's dirty-page throttling weighs a large write as a whole), so writes go in such pieces.
constexpr std::size_t write_piece_bytes = 1024 * 1024;

// Writes at `offset` when one is given, else at the file's position.
std::expected<void, std::string> write_all(int fd, std::span<const std::uint8_t> bytes,
                                           std::optional<std::uint64_t> offset = std::nullopt) {
    while (!bytes.empty()) {
        const std::size_t piece = std::min(bytes.size(), write_piece_bytes);
        const ssize_t written = offset ? ::pwrite(fd, bytes.data(), piece, static_cast<off_t>(*offset))
                                       : ::write(fd, bytes.data(), piece);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::unexpected(system_error_text(errno));
        }
        if (written == 0) {
            return std::unexpected(std::string("failed to write whole buffer"));
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
        if (offset) {
            *offset += static_cast<std::uint64_t>(written);
        }
    }
    return {};
}

// Copies all of `from` (read from its start) to `to` at its position.
std::expected<void, std::string> copy_all(int from, int to) {
    std::vector<std::uint8_t> buffer(write_piece_bytes);
    std::uint64_t at = 0;
    for (;;) {
        const ssize_t got = ::pread(from, buffer.data(), buffer.size(), static_cast<off_t>(at));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::unexpected(system_error_text(errno));
        }
        if (got == 0) {
            return {};
        }
        if (auto written = write_all(to, std::span(buffer).first(static_cast<std::size_t>(got))); !written) {
            return written;
        }
        at += static_cast<std::uint64_t>(got);
    }
}

// Where a write lands: the folder, held open, and the name in it, with the options it is made with.
struct Target {
    std::string path; // as the page's refusals name it
    FileDescriptor folder;
    std::string name;
    WriteOptions options;
};

// The path the call's headers name, resolved against its base folder, with the options it is written with;
// the refusal of its headers otherwise.
std::expected<std::pair<std::string, WriteOptions>, std::string> named_path(const CommandCall& call,
                                                                            const FolderResolver& folders) {
    auto given = path_from_header(call.headers);
    if (!given) {
        return std::unexpected(given.error());
    }
    auto options = write_options_from_header(call.headers);
    if (!options) {
        return std::unexpected(options.error());
    }

    std::string path = *given;
    if (options->base_dir) {
        const auto folder = base_folder_from_number(*options->base_dir);
        const auto base = folder ? folders.resolve(*folder) : std::nullopt;
        if (!base) {
            return std::unexpected(std::string("unknown path"));
        }
        if (!given->starts_with('/')) {
            path = given->empty() ? *base : *base + (base->ends_with('/') ? "" : "/") + *given;
        }
    }
    if (path.find('\0') != std::string::npos) {
        return std::unexpected(open_failure(path, "paths cannot contain NULs"));
    }
    return std::pair{std::move(path), *std::move(options)};
}

// The call's target, once its headers have passed every check that needs no body; the refusal otherwise.
std::expected<Target, std::string> checked_target(const CommandCall& call, const FolderResolver& folders,
                                                  const PathScopeCheck& in_scope) {
    auto named = named_path(call, folders);
    if (!named) {
        return std::unexpected(named.error());
    }
    auto& [path, options] = *named;

    // The scope is judged on where the write would really land: the real path of the target's folder, and
    // the target itself opened without following a link. A lexical check alone would let a link inside the
    // allowed folder lead the write anywhere.
    const std::string target = normalize_lexically(path);
    const std::string folder = parent_lexically(target);
    const std::string name = last_element(target);
    FileDescriptor folder_fd(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder_fd) {
        const int error = errno;
        // Nothing can be written without the folder; outside the scope, say no more than that.
        if (!in_scope(target)) {
            return std::unexpected(forbidden(path));
        }
        return std::unexpected(open_failure(path, system_error_text(error)));
    }
    const auto real = real_folder(folder, folder_fd.get());
    if (!real || !in_scope((*real == "/" ? "" : *real) + "/" + name)) {
        return std::unexpected(forbidden(path));
    }
    return Target{std::move(path), std::move(folder_fd), name, options};
}

bool replaces_whole_file(const WriteOptions& options) {
    return !options.append && !options.create_new;
}

// Opens the target as a write always has, so that a link in its place, a folder or a file the user may not
// write is refused in the same words. `truncate`: empty it, for a write into it.
std::expected<FileDescriptor, std::string> open_target(const Target& target, bool truncate) {
    int flags =
        O_WRONLY | O_CLOEXEC | O_NOFOLLOW | (target.options.append ? O_APPEND : (truncate ? O_TRUNC : 0));
    if (target.options.create_new) {
        flags |= O_CREAT | O_EXCL;
    } else if (target.options.create) {
        flags |= O_CREAT;
    }
    // Permission bits only: a page must not make a file set-user-id, set-group-id or sticky.
    const mode_t mode = target.options.mode ? static_cast<mode_t>(*target.options.mode & 0777) : 0666;
    // Emptied only once it is known to be no second name of a file elsewhere: a hard link placed in the
    // folder would otherwise let the write change a file outside the scope.
    FileDescriptor file(::openat(target.folder.get(), target.name.c_str(), flags & ~O_TRUNC, mode));
    if (!file) {
        if (errno == ELOOP) {
            return std::unexpected(forbidden(target.path));
        }
        return std::unexpected(open_failure(target.path, system_error_text(errno)));
    }
    struct stat opened {};
    if (::fstat(file.get(), &opened) != 0) {
        return std::unexpected(open_failure(target.path, system_error_text(errno)));
    }
    if (S_ISREG(opened.st_mode) && opened.st_nlink > 1) {
        return std::unexpected(open_failure(target.path, system_error_text(EMLINK)));
    }
    if ((flags & O_TRUNC) != 0 && S_ISREG(opened.st_mode) && ::ftruncate(file.get(), 0) != 0) {
        return std::unexpected(open_failure(target.path, system_error_text(errno)));
    }
    // The kernel drops these bits on a write only for a writer without the right to set them; a page's bytes
    // must not run with another's rights when the program runs as root either.
    if (S_ISREG(opened.st_mode) && (opened.st_mode & 07000) != 0 &&
        ::fchmod(file.get(), opened.st_mode & 0777) != 0) {
        return std::unexpected(open_failure(target.path, system_error_text(errno)));
    }
    return file;
}

// Writes the bytes to the target, whole: for a body that was kept rather than written as it came.
CommandResult write_whole(const Target& target, const std::vector<std::span<const std::uint8_t>>& bytes) {
    auto file = open_target(target, true);
    if (!file) {
        return std::unexpected(file.error());
    }
    for (const auto piece : bytes) {
        if (auto written = write_all(file->get(), piece); !written) {
            return std::unexpected(write_failure(target.path, written.error()));
        }
    }
    if (file->close() != 0) {
        return std::unexpected(write_failure(target.path, system_error_text(errno)));
    }
    return nlohmann::json(nullptr);
}

// A large body written, part by part as the parts arrive, into an unnamed file in the target's folder, on
// worker threads: by the time the last part is in, most of the body is already on its way to the disk. The
// file gets the target's name only once all of it is written, so a body that is refused or abandoned
// half-way leaves the target as it was. Finding the folder and opening the file are file-system work too,
// so they also run on a worker thread; parts that arrive before the file is open wait for it. When no file
// can be opened there, the parts are kept in memory and written as a whole body is.
class TempFileSink : public BodySink {
  public:
    explicit TempFileSink(TaskRunner runner)
        : state_(std::make_shared<State>()), runner_(std::move(runner)) {}

    void open(CommandCall call, std::shared_ptr<const FolderResolver> folders, PathScopeCheck in_scope) {
        runner_([state = state_, call = std::move(call), folders = std::move(folders),
                 in_scope = std::move(in_scope)] {
            std::optional<FileDescriptor> file;
            if (auto target = checked_target(call, *folders, in_scope)) {
                FileDescriptor opened(
                    ::openat(target->folder.get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
                if (opened) {
                    file.emplace(std::move(opened));
                }
            }
            std::vector<std::pair<std::uint64_t, Bytes>> waiting;
            {
                const std::lock_guard lock(state->mutex);
                if (file) {
                    state->file.emplace(std::move(*file));
                }
                state->opened = true;
                waiting = std::move(state->waiting);
            }
            for (auto& [offset, part] : waiting) {
                state->take(offset, std::move(part));
            }
        });
    }

    void put(std::uint64_t offset, Bytes part) override {
        {
            const std::lock_guard lock(state_->mutex);
            ++state_->pending;
            if (!state_->opened) {
                state_->waiting.emplace_back(offset, std::move(part));
                return;
            }
        }
        runner_([state = state_, offset, part = std::move(part)]() mutable {
            state->take(offset, std::move(part));
        });
    }

    // Waits for the file and the parts' writes, then gives the target the written file. Runs on a worker
    // thread.
    CommandResult finish(const Target& target) {
        {
            std::unique_lock lock(state_->mutex);
            state_->done.wait(lock, [&] { return state_->opened && state_->pending == 0; });
            if (state_->error) {
                return std::unexpected(write_failure(target.path, *state_->error));
            }
        }
        if (!state_->file) {
            std::vector<std::span<const std::uint8_t>> bytes;
            for (const auto& [offset, part] : state_->kept) {
                bytes.emplace_back(part);
            }
            return write_whole(target, bytes);
        }
        const int written = state_->file->get();
        const bool replace = replaces_whole_file(target.options);
        auto file = open_target(target, !replace);
        if (!file) {
            return std::unexpected(file.error());
        }
        struct stat existing {};
        if (::fstat(file->get(), &existing) != 0) {
            return std::unexpected(write_failure(target.path, system_error_text(errno)));
        }
        // Permission bits only, as a file the page creates gets: a page's bytes must not become a
        // set-user-id, set-group-id or sticky file.
        if (replace && S_ISREG(existing.st_mode) && give_name(written, existing.st_mode & 0777, target)) {
            // The replaced file goes with its last descriptor, and giving back its storage takes a while for
            // a large one: that is done beside the answer rather than before it.
            runner_([replaced = std::make_shared<FileDescriptor>(std::move(*file))] {});
            return nlohmann::json(nullptr);
        }
        // Appending, or a target that is not a plain file or cannot be replaced: the bytes go into it.
        if (replace && S_ISREG(existing.st_mode) && ::ftruncate(file->get(), 0) != 0) {
            return std::unexpected(write_failure(target.path, system_error_text(errno)));
        }
        if (auto copied = copy_all(written, file->get()); !copied) {
            return std::unexpected(write_failure(target.path, copied.error()));
        }
        if (file->close() != 0) {
            return std::unexpected(write_failure(target.path, system_error_text(errno)));
        }
        return nlohmann::json(nullptr);
    }

  private:
    struct State {
        std::mutex mutex;
        std::condition_variable done;
        bool opened = false;
        std::optional<FileDescriptor> file;                   // nothing: the parts are kept in memory
        std::vector<std::pair<std::uint64_t, Bytes>> waiting; // parts that came before the file was open
        std::map<std::uint64_t, Bytes> kept;                  // by offset, when there is no file
        int pending = 0;
        std::optional<std::string> error;

        // Writes one part into the file, or keeps it when there is none. Runs on a worker thread, once the
        // file is open.
        void take(std::uint64_t offset, Bytes part) {
            std::expected<void, std::string> written;
            if (file) {
                written = write_all(file->get(), part, offset);
                give_back_part_buffer(std::move(part));
            } else {
                // Only the part's own bytes are kept, not the buffer of a whole part it was read into.
                Bytes bytes(part.begin(), part.end());
                give_back_part_buffer(std::move(part));
                const std::lock_guard lock(mutex);
                kept.emplace(offset, std::move(bytes));
            }
            const std::lock_guard lock(mutex);
            if (!written && !error) {
                error = written.error();
            }
            --pending;
            done.notify_all();
        }
    };

    // Links the written file under a passing name in the target's folder and renames it over the target.
    // False when the file system will not, leaving the target as it was.
    static bool give_name(int written, mode_t mode, const Target& target) {
        if (::fchmod(written, mode) != 0) {
            return false;
        }
        const std::string from = "/proc/self/fd/" + std::to_string(written);
        std::random_device random;
        for (int attempt = 0; attempt < 8; ++attempt) {
            const std::string passing =
                "." + target.name.substr(0, 200) + "." + std::to_string(random()) + ".part";
            if (::linkat(AT_FDCWD, from.c_str(), target.folder.get(), passing.c_str(), AT_SYMLINK_FOLLOW) !=
                0) {
                if (errno == EEXIST) {
                    continue;
                }
                return false;
            }
            // A rename over an existing file makes some file systems write the new file's data out first
            // (measured at 30 ms for 50 MiB); swapping the two names and then removing the old file does not.
            if (::renameat2(target.folder.get(), passing.c_str(), target.folder.get(), target.name.c_str(),
                            RENAME_EXCHANGE) == 0) {
                ::unlinkat(target.folder.get(), passing.c_str(), 0);
                return true;
            }
            if (::renameat(target.folder.get(), passing.c_str(), target.folder.get(), target.name.c_str()) !=
                0) {
                ::unlinkat(target.folder.get(), passing.c_str(), 0);
                return false;
            }
            return true;
        }
        return false;
    }

    std::shared_ptr<State> state_;
    TaskRunner runner_;
};

} // namespace

bool admits_file_body(const CommandCall& call, const FolderResolver& folders,
                      const PathScopeCheck& in_scope) {
    const auto named = named_path(call, folders);
    return named && in_scope(normalize_lexically(named->first));
}

std::shared_ptr<BodySink> open_file_body_sink(const CommandCall& call,
                                              std::shared_ptr<const FolderResolver> folders,
                                              PathScopeCheck in_scope, TaskRunner runner) {
    // Only what the headers tell is judged here; the folder and the file are looked at on a worker thread.
    const auto options = write_options_from_header(call.headers);
    if (!path_from_header(call.headers) || !options || !replaces_whole_file(*options)) {
        return nullptr;
    }
    auto sink = std::make_shared<TempFileSink>(std::move(runner));
    sink->open(call, std::move(folders), std::move(in_scope));
    return sink;
}

CommandResult fs_write_file(const CommandCall& call, const FolderResolver& folders,
                            const PathScopeCheck& in_scope) {
    auto target = checked_target(call, folders, in_scope);
    if (!target) {
        return std::unexpected(target.error());
    }
    // A part of a body whose path the admission refused by its text: the rest of the body was never kept,
    // so there is nothing whole to write.
    if (call.headers.contains(ascii_lowercase(part_offset_header))) {
        return std::unexpected(forbidden(target->path));
    }
    if (const auto* sunk = std::get_if<SunkBytes>(&call.payload)) {
        auto* sink = dynamic_cast<TempFileSink*>(sunk->sink.get());
        if (sink == nullptr) {
            return std::unexpected(std::string("unexpected invoke body"));
        }
        return sink->finish(*target);
    }

    Bytes storage;
    const auto bytes = body_bytes(call.payload, storage);
    if (!bytes) {
        return std::unexpected(bytes.error());
    }
    return write_whole(*target, *bytes);
}

} // namespace tolvarin
