#include "commands/fs/file_body_sink.h"

#include "bridge/part_buffers.h"
#include "commands/fs/path_header.h"

#include <cerrno>
#include <condition_variable>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tolvarin {
namespace {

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

CommandResult finish_file_body(BodySink& sink, const Target& target) {
    auto* file_sink = dynamic_cast<TempFileSink*>(&sink);
    if (file_sink == nullptr) {
        return std::unexpected(std::string("unexpected invoke body"));
    }
    return file_sink->finish(target);
}

} // namespace tolvarin
