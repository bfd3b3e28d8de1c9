#include "commands/fs/write_target.h"

#include "bridge/page_echo.h"
#include "bridge/read_args.h"
#include "commands/fs/path_header.h"
#include "commands/path/lexical.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <tuple>
#include <vector>

namespace tolvarin {

std::string forbidden(const std::string& path) {
    return "forbidden path: " + echo_text(path);
}

std::string open_failure(const std::string& path, const std::string& error) {
    return "failed to open file at path: " + echo_text(path) + " with error: " + error;
}

std::string write_failure(const std::string& path, const std::string& error) {
    return "failed to write bytes to file at path: " + echo_text(path) + " with error: " + error;
}

std::expected<std::pair<std::string, WriteOptions>, std::string> named_path(const CommandCall& call,
                                                                            const FolderLookup& folders) {
    auto args = read_args<WriteFileArgs>(call, arg("path", &WriteFileArgs::path),
                                         arg("options", &WriteFileArgs::options));
    if (!args) {
        return std::unexpected(args.error());
    }
    const std::string& given = args->path.text;
    std::string path = given;
    if (args->options.base_dir) {
        const auto folder = base_folder_from_number(*args->options.base_dir);
        const auto base = folder ? folders(*folder) : std::nullopt;
        if (!base) {
            return std::unexpected(std::string("unknown path"));
        }
        if (!given.starts_with('/')) {
            path = given.empty() ? *base : *base + (base->ends_with('/') ? "" : "/") + given;
        }
    }
    if (path.find('\0') != std::string::npos) {
        return std::unexpected(open_failure(path, "paths cannot contain NULs"));
    }
    return std::pair{std::move(path), std::move(args->options)};
}

std::expected<Target, std::string> checked_target(const CommandCall& call, const FolderResolver& folders,
                                                  const PathScopeCheck& in_scope) {
    auto named = named_path(call, [&folders](BaseFolder folder) { return folders.resolve(folder); });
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

mode_t new_file_mode(const WriteOptions& options) {
    // Permission bits only: a page must not make a file set-user-id, set-group-id or sticky.
    return options.mode ? static_cast<mode_t>(*options.mode & 0777) : 0666;
}

namespace {

// Why a file of this kind is not written: a write would wait for a reader, go to a device or to a peer.
std::string not_a_file(mode_t mode) {
    const char* kind = S_ISFIFO(mode) ? "a named pipe" : S_ISSOCK(mode) ? "a socket" : "a device";
    return std::string(kind) + ", not a regular file";
}

} // namespace

std::expected<std::optional<ExistingFile>, std::string> look_at_target(const Target& target) {
    const WriteOptions& options = target.options;
    // A look that opens nothing: no named pipe, device or link is opened for writing to learn what it is.
    FileDescriptor look(::openat(target.folder.get(), target.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!look) {
        if (errno == ENOENT && (options.create || options.create_new)) {
            return std::nullopt;
        }
        return std::unexpected(open_failure(target.path, system_error_text(errno)));
    }
    if (options.create_new) {
        return std::unexpected(open_failure(target.path, system_error_text(EEXIST)));
    }
    struct stat seen {};
    if (::fstat(look.get(), &seen) != 0) {
        return std::unexpected(open_failure(target.path, system_error_text(errno)));
    }
    // A link in the target's place could lead the write anywhere.
    if (S_ISLNK(seen.st_mode)) {
        return std::unexpected(forbidden(target.path));
    }
    if (S_ISDIR(seen.st_mode)) {
        return std::unexpected(open_failure(target.path, system_error_text(EISDIR)));
    }
    if (!S_ISREG(seen.st_mode)) {
        return std::unexpected(open_failure(target.path, not_a_file(seen.st_mode)));
    }
    // Opened for writing even when it is to be replaced, so that a file the user may not write is refused
    // as ever; without waiting, should something else have taken the name since the look.
    const int flags =
        O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (options.append ? O_APPEND : 0);
    FileDescriptor file(::openat(target.folder.get(), target.name.c_str(), flags));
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
    if (!S_ISREG(opened.st_mode)) {
        return std::unexpected(open_failure(target.path, not_a_file(opened.st_mode)));
    }
    // A hard link placed in the folder would otherwise let the write change a file outside the scope.
    if (opened.st_nlink > 1) {
        return std::unexpected(open_failure(target.path, system_error_text(EMLINK)));
    }
    return ExistingFile{std::move(file), opened};
}

namespace {

// Adds what `gathered` holds to the end of `file`, a piece at a time, each under the append's own lock
// (PendingNames::AppendedFile), which counts the bytes added: the program's end comes between two pieces,
// never during one, and no piece follows it, nor one once the page that asked for the append is gone. An
// append on a disk that stands still so holds up no other write.
std::expected<void, std::string> add_in_pieces(int gathered, int file, const PendingNames& names,
                                               PendingNames::AppendedFile& appended) {
    return read_in_pieces(gathered, [file, &names, &appended](std::span<const std::uint8_t> piece) {
        const std::lock_guard lock(appended.pieces);
        if (names.stopped()) {
            return std::expected<void, std::string>(std::unexpected(system_error_text(ECANCELED)));
        }
        return write_all(file, piece, std::nullopt, &appended.added);
    });
}

// Adds the bytes to the end of the file and puts them on the disk before the answer. They are gathered in
// memory first, then added in pieces (add_in_pieces). An append that cannot finish (a failed write or flush,
// or the program's end meanwhile) is cut off again, so the file is as long as it was just before: by the
// append itself, or by the end, through a descriptor of its own, once the append has let go of the file.
// What another writer added meanwhile stays (PendingNames::AppendedFile::take_back).
CommandResult append_to(const Target& target, ExistingFile& existing,
                        const std::shared_ptr<PendingNames>& names, const ByteFiller& fill) {
    const int file = existing.file.get();
    const auto ended = [&] {
        return std::unexpected(write_failure(target.path, system_error_text(ECANCELED)));
    };
    // The kernel drops these bits on a write only for a writer without the right to set them; a page's bytes
    // must not run with another's rights when the program runs as root either.
    if ((existing.info.st_mode & 07000) != 0 && ::fchmod(file, existing.info.st_mode & 0777) != 0) {
        return std::unexpected(open_failure(target.path, system_error_text(errno)));
    }
    const FileDescriptor gathered(::memfd_create("append", MFD_CLOEXEC));
    if (!gathered) {
        return std::unexpected(write_failure(target.path, system_error_text(errno)));
    }
    if (auto filled = fill(gathered.get()); !filled) {
        return std::unexpected(write_failure(target.path, filled.error()));
    }
    PendingNames::Ticket ticket = 0;
    // Kept until the last hold below is let go.
    std::shared_ptr<PendingNames::AppendedFile> appended;
    if (auto hold = names->hold()) {
        // Taken as the append is recorded: what another writer added while the bytes were gathered is not the
        // append's to take back.
        struct stat now {};
        if (::fstat(file, &now) != 0) {
            return std::unexpected(write_failure(target.path, system_error_text(errno)));
        }
        auto recorded = hold->add_append(file, now.st_size);
        if (!recorded) {
            return std::unexpected(write_failure(target.path, system_error_text(recorded.error())));
        }
        std::tie(ticket, appended) = std::move(*recorded);
    } else {
        return ended();
    }
    auto added = add_in_pieces(gathered.get(), file, *names, *appended);
    if (added && ::fdatasync(file) != 0) {
        added = std::unexpected(system_error_text(errno));
    }
    auto hold = names->hold();
    if (!hold) {
        return ended();
    }
    hold->drop(ticket);
    // The page that asked for it is gone: what it added is taken back.
    if (added && names->stopped()) {
        added = std::unexpected(system_error_text(ECANCELED));
    }
    if (!added) {
        // Should even this fail, the refusal still says that the write did not complete.
        const std::lock_guard lock(appended->pieces);
        appended->take_back();
        return std::unexpected(write_failure(target.path, added.error()));
    }
    return nlohmann::json(nullptr);
}

} // namespace

CommandResult put_in_place(PendingFile& written, const Target& target,
                           const std::optional<ExistingFile>& existing) {
    // Appending to a file that was not there, or creating one that must be new: it must still not be there.
    const bool over = !target.options.append && !target.options.create_new;
    if (existing && ::fchmod(written.get(), existing->info.st_mode & 0777) != 0) {
        return std::unexpected(write_failure(target.path, system_error_text(errno)));
    }
    if (auto placed = written.place(target.folder.get(), target.name, over); !placed) {
        if ((placed.error() == EEXIST && !over) || placed.error() == EISDIR) {
            return std::unexpected(open_failure(target.path, system_error_text(placed.error())));
        }
        return std::unexpected(write_failure(target.path, system_error_text(placed.error())));
    }
    return nlohmann::json(nullptr);
}

CommandResult write_content(const Target& target, std::optional<ExistingFile> existing,
                            const std::shared_ptr<PendingNames>& names, const ByteFiller& fill) {
    if (existing && target.options.append) {
        return append_to(target, *existing, names, fill);
    }
    auto pending = PendingFile::open(names, target.folder.get(), target.name, new_file_mode(target.options));
    if (!pending) {
        return std::unexpected(open_failure(target.path, system_error_text(pending.error())));
    }
    if (auto filled = fill(pending->get()); !filled) {
        return std::unexpected(write_failure(target.path, filled.error()));
    }
    return put_in_place(*pending, target, existing);
}

CommandResult write_whole(const Target& target, const std::vector<std::span<const std::uint8_t>>& bytes,
                          const std::shared_ptr<PendingNames>& names) {
    auto existing = look_at_target(target);
    if (!existing) {
        return std::unexpected(existing.error());
    }
    return write_content(target, std::move(*existing), names,
                         [&bytes](int fd) { return write_all(fd, bytes); });
}

} // namespace tolvarin
