#pragma once

#include "commands/fs/file_io.h"

#include <expected>
#include <string>
#include <sys/types.h>

namespace tolvarin {

// A file in a target's folder that new bytes go into before they take the target's name, so that a write
// that fails half-way leaves the target as it was. Unnamed where the folder's file system allows it, so
// nothing is left of it however the program ends; elsewhere under a passing name beside the target, removed
// when it goes without taking the target's place.
class PendingFile {
  public:
    // Opens one in `folder` (held open) for a target named `name`, with the permission bits `mode` as a
    // file created there gets them (the umask and the folder's default access list apply). The system error
    // number otherwise.
    static std::expected<PendingFile, int> open(int folder, const std::string& name, mode_t mode);

    PendingFile(PendingFile&& other) noexcept;
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    PendingFile& operator=(PendingFile&&) = delete;
    ~PendingFile();

    int get() const { return file_.get(); }
    // The permission bits it was opened with.
    mode_t mode() const { return mode_; }

    // Gives it the name `name` in `folder`: in place of whatever has that name now when `over`, else only
    // when nothing has it (EEXIST then). The system error number otherwise; it is then still pending.
    std::expected<void, int> place(int folder, const std::string& name, bool over);

  private:
    PendingFile(FileDescriptor file, mode_t mode, FileDescriptor folder, std::string passing)
        : file_(std::move(file)), mode_(mode), folder_(std::move(folder)), passing_(std::move(passing)) {}

    FileDescriptor file_;
    mode_t mode_;
    FileDescriptor folder_; // where the passing name is; none for an unnamed file
    std::string passing_;   // empty for an unnamed file, and once placed
};

} // namespace tolvarin
