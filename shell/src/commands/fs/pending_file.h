#pragma once

#include "commands/fs/file_io.h"
#include "commands/fs/pending_names.h"

#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>

namespace tolvarin {

// A file in a target's folder that new bytes go into before they take the target's name, so that a write
// that fails half-way leaves the target as it was. Unnamed where the folder's file system allows it, so
// nothing is left of it however the program ends; elsewhere under a passing name beside the target, which
// `names` records for the program's end, removed when it goes without taking the target's place.
class PendingFile {
  public:
    // Opens one in `folder` (held open) for a target named `name`, with the permission bits `mode` as a
    // file created there gets them (the umask and the folder's default access list apply). The system error
    // number otherwise; ECANCELED once the program's end has begun.
    static std::expected<PendingFile, int> open(std::shared_ptr<PendingNames> names, int folder,
                                                const std::string& name, mode_t mode);

    PendingFile(PendingFile&& other) noexcept;
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    PendingFile& operator=(PendingFile&&) = delete;
    ~PendingFile();

    int get() const { return file_.get(); }
    // The permission bits it was opened with.
    mode_t mode() const { return mode_; }

    // Gives it the name `name` in `folder`, once its bytes are on the disk: in place of whatever has that
    // name now when `over`, else only when nothing has it (EEXIST then). A replaced file is gone; anything
    // else in the name's place (EISDIR: a folder) is put back. Should what had the name be neither removable
    // nor put back, the name is still this file's, and the other waits under a passing name that the
    // program's end removes. The new name is on the disk too when this returns. The system error number
    // otherwise, ECANCELED once the program's end has begun; it is then still pending, and the target's name
    // holds what it held.
    std::expected<void, int> place(int folder, const std::string& name, bool over);

  private:
    PendingFile(std::shared_ptr<PendingNames> names, FileDescriptor file, mode_t mode, FileDescriptor folder,
                std::string passing, std::optional<PendingNames::Ticket> ticket)
        : names_(std::move(names)), file_(std::move(file)), mode_(mode), folder_(std::move(folder)),
          passing_(std::move(passing)), ticket_(ticket) {}

    // Both run under a hold of the pending names.
    std::expected<void, int> place_unnamed(PendingNames::Hold& hold, int folder, const std::string& name,
                                           bool over);
    std::expected<void, int> place_named(PendingNames::Hold& hold, int folder, const std::string& name,
                                         bool over);

    std::shared_ptr<PendingNames> names_;
    FileDescriptor file_;
    mode_t mode_;
    FileDescriptor folder_;                      // where the passing name is; none for an unnamed file
    std::string passing_;                        // empty for an unnamed file, and once placed
    std::optional<PendingNames::Ticket> ticket_; // the passing name's record, while it is the file's
};

} // namespace tolvarin
