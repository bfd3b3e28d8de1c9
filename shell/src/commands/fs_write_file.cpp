#include "commands/fs_write_file.h"

#include "bridge/page_echo.h"
#include "commands/fs_path_header.h"
#include "commands/fs_write_options.h"
#include "commands/path_lexical.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <span>
#include <sys/stat.h>
#include <unistd.h>

namespace tolvarin {
namespace {

// Closes the descriptor it holds when it goes.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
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

std::expected<void, std::string> write_all(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), std::min(bytes.size(), write_piece_bytes));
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
    }
    return {};
}

} // namespace

CommandResult fs_write_file(const CommandCall& call, const FolderResolver& folders,
                            const PathScopeCheck& in_scope) {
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

    Bytes storage;
    const auto bytes = body_bytes(call.payload, storage);
    if (!bytes) {
        return std::unexpected(bytes.error());
    }

    int flags = O_WRONLY | O_CLOEXEC | O_NOFOLLOW | (options->append ? O_APPEND : O_TRUNC);
    if (options->create_new) {
        flags |= O_CREAT | O_EXCL;
    } else if (options->create) {
        flags |= O_CREAT;
    }
    // Permission bits only: a page must not make a file set-user-id, set-group-id or sticky.
    const mode_t mode = options->mode ? static_cast<mode_t>(*options->mode & 0777) : 0666;
    FileDescriptor file(::openat(folder_fd.get(), name.c_str(), flags, mode));
    if (!file) {
        if (errno == ELOOP) {
            return std::unexpected(forbidden(path));
        }
        return std::unexpected(open_failure(path, system_error_text(errno)));
    }
    for (const auto piece : *bytes) {
        if (auto written = write_all(file.get(), piece); !written) {
            return std::unexpected(write_failure(path, written.error()));
        }
    }
    if (file.close() != 0) {
        return std::unexpected(write_failure(path, system_error_text(errno)));
    }
    return nlohmann::json(nullptr);
}

} // namespace tolvarin
