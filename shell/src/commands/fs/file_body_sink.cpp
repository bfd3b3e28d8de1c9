#include "commands/fs/file_body_sink.h"

#include "bridge/part_buffers.h"
#include "commands/fs/path_header.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace tolvarin {
namespace {

// A large body written, part by part as the parts arrive, into a pending file in the target's folder, on
// worker threads: by the time the last part is in, most of the body is already on its way to the disk. The
// file gets the target's name only once all of it is written, so a body that is refused or abandoned
// half-way leaves the target as it was. Finding the folder and opening the file are file-system work too,
// so they also run on a worker thread; parts that arrive before the file is open wait for it. When no file
// can be opened there, the parts are kept in memory and written as a whole body is.
class TempFileSink : public BodySink {
  public:
    TempFileSink(TaskRunner runner, std::shared_ptr<PendingNames> names)
        : state_(std::make_shared<State>()), runner_(std::move(runner)), names_(std::move(names)) {}
    TempFileSink(const TempFileSink&) = delete;
    TempFileSink& operator=(const TempFileSink&) = delete;
    // The pending file goes with the last of the state, and removing it waits on the disk: the state is let
    // go on the runner, never on the thread that drops the sink (the main thread, when a page leaves).
    ~TempFileSink() override {
        runner_([state = std::move(state_)] {});
    }

    void open(CommandCall call, std::shared_ptr<const FolderResolver> folders, PathScopeCheck in_scope) {
        runner_([state = state_, call = std::move(call), folders = std::move(folders),
                 in_scope = std::move(in_scope), names = names_] {
            std::optional<PendingFile> file;
            if (auto target = checked_target(call, *folders, in_scope)) {
                if (auto opened = PendingFile::open(names, target->folder.get(), target->name,
                                                    new_file_mode(target->options))) {
                    file.emplace(std::move(*opened));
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
        }
        // What stands in the target's place is refused first, as a whole body's target is before its bytes.
        auto existing = look_at_target(target);
        if (!existing) {
            return std::unexpected(existing.error());
        }
        if (state_->error) {
            return std::unexpected(write_failure(target.path, *state_->error));
        }
        if (!state_->file) {
            std::vector<std::span<const std::uint8_t>> bytes;
            for (const auto& [offset, part] : state_->kept) {
                bytes.emplace_back(part);
            }
            return write_content(target, std::move(*existing), names_,
                                 [&bytes](int fd) { return write_all(fd, bytes); });
        }
        PendingFile& written = *state_->file;
        if (takes_place_as_written(written, target, existing->has_value())) {
            auto placed = put_in_place(written, target, *existing);
            if (placed && *existing) {
                // The replaced file goes with its last descriptor, and giving back its storage takes a while
                // for a large one: that is done beside the answer rather than before it.
                runner_([replaced = std::make_shared<FileDescriptor>(std::move((*existing)->file))] {});
            }
            return placed;
        }
        return write_content(target, std::move(*existing), names_,
                             [&written](int fd) { return copy_all(written.get(), fd); });
    }

  private:
    struct State {
        std::mutex mutex;
        std::condition_variable done;
        bool opened = false;
        std::optional<PendingFile> file;                      // nothing: the parts are kept in memory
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
                if (written) {
                    start_writing_out(file->get(), offset, part.size());
                }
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

    // Whether the written file can take the target's place as it is: the call's last part may carry other
    // options than its first, so it may ask for an append, or for other permission bits for a new file, or
    // name a folder on another file system. Its bytes are copied then.
    static bool takes_place_as_written(const PendingFile& written, const Target& target, bool replaces) {
        struct stat file {};
        struct stat folder {};
        return !target.options.append && (replaces || written.mode() == new_file_mode(target.options)) &&
               ::fstat(written.get(), &file) == 0 && ::fstat(target.folder.get(), &folder) == 0 &&
               file.st_dev == folder.st_dev;
    }

    std::shared_ptr<State> state_;
    TaskRunner runner_;
    std::shared_ptr<PendingNames> names_;
};

} // namespace

std::shared_ptr<BodySink> open_file_body_sink(const CommandCall& call,
                                              std::shared_ptr<const FolderResolver> folders,
                                              PathScopeCheck in_scope, TaskRunner runner,
                                              std::shared_ptr<PendingNames> names) {
    // Only what the headers tell is judged here; the folder and the file are looked at on a worker thread.
    const auto options = write_options_from_header(call.headers);
    if (!path_from_header(call.headers) || !options || !replaces_whole_file(*options)) {
        return nullptr;
    }
    auto sink = std::make_shared<TempFileSink>(std::move(runner), std::move(names));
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
