#include "commands/fs/write_target.h"

#include "bridge/page_echo.h"
#include "bridge/read_args.h"
#include "commands/fs/path_header.h"
#include "commands/path/lexical.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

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
                                                                            const FolderResolver& folders) {
    auto args = read_args<WriteFileArgs>(call, arg("path", &WriteFileArgs::path),
                                         arg("options", &WriteFileArgs::options));
    if (!args) {
        return std::unexpected(args.error());
    }
    const std::string& given = args->path.text;
    std::string path = given;
    if (args->options.base_dir) {
        const auto folder = base_folder_from_number(*args->options.base_dir);
        const auto base = folder ? folders.resolve(*folder) : std::nullopt;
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

} // namespace tolvarin
