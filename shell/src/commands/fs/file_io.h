#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tolvarin {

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
    // Lets go of the descriptor without closing it.
    int release() { return std::exchange(fd_, -1); }
    // Closes now, for the caller who must know whether the last of the data reached the file.
    int close() {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

  private:
    int fd_;
};

// A system error as refusals name it: "<description> (os error <number>)".
std::string system_error_text(int error);

// The real path of the folder `folder` refers to, checked to be the very folder `folder_fd` holds, so a
// link swapped in between the two looks cannot redirect the write.
std::optional<std::string> real_folder(const std::string& folder, int folder_fd);

// Writes all of `bytes` to `fd`: at `offset` when one is given, else at the file's position. Adds to `written`,
// when given, every byte written, also those of a write that fails part-way.
std::expected<void, std::string> write_all(int fd, std::span<const std::uint8_t> bytes,
                                           std::optional<std::uint64_t> offset = std::nullopt,
                                           std::uint64_t* written = nullptr);

// Writes the pieces to `fd` at the file's position, in order.
std::expected<void, std::string> write_all(int fd, const std::vector<std::span<const std::uint8_t>>& pieces);

// Starts writing the range's bytes out to the disk without waiting for them, so that the flush before a
// pending file takes its target's name waits only for what came last. A hint: what it cannot do, the flush
// does.
void start_writing_out(int fd, std::uint64_t offset, std::size_t length);

// What takes each piece read_in_pieces reads: the error's text stops the reading.
using PieceTaker = std::function<std::expected<void, std::string>(std::span<const std::uint8_t> piece)>;

// Reads all of `from`, from its start, a piece of at most 1 MiB at a time, and hands each to `take` in order.
std::expected<void, std::string> read_in_pieces(int from, const PieceTaker& take);

// Copies all of `from` (read from its start) to `to` at its position.
std::expected<void, std::string> copy_all(int from, int to);

} // namespace tolvarin
