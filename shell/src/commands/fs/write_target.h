#pragma once

#include "bridge/command_call.h"
#include "commands/fs/file_io.h"
#include "commands/fs/path_header.h"
#include "commands/fs/pending_file.h"
#include "commands/fs/write_options.h"
#include "commands/path/folder_resolver.h"

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace tolvarin {

// Whether the call's file-system scopes allow a path. It is asked with the target's real location (the
// folder's symbolic links resolved), so base folders in its patterns must be expanded to their real paths
// too; otherwise a Downloads folder that is itself a link would refuse everything.
using PathScopeCheck = std::function<bool(const std::string& path)>;

// The refusals of a file write, naming the path as the page gave it.
std::string forbidden(const std::string& path);
std::string open_failure(const std::string& path, const std::string& error);
std::string write_failure(const std::string& path, const std::string& error);

// Where a write lands: the folder, held open, and the name in it, with the options it is made with.
struct Target {
    std::string path; // as the page's refusals name it
    FileDescriptor folder;
    std::string name;
    WriteOptions options;
};

// A file write's arguments, read from its request headers.
struct WriteFileArgs {
    HeaderPath path;
    WriteOptions options;
};

// The path the call's `path` and `options` headers name, resolved against its base folder as `folders`
// tells it, with the options it is written with; the refusal of its headers otherwise.
std::expected<std::pair<std::string, WriteOptions>, std::string> named_path(const CommandCall& call,
                                                                            const FolderLookup& folders);

// The call's target, once its headers and the real location they name have passed every check that needs
// no body; the refusal otherwise. Opens the target's folder.
std::expected<Target, std::string> checked_target(const CommandCall& call, const FolderResolver& folders,
                                                  const PathScopeCheck& in_scope);

bool replaces_whole_file(const WriteOptions& options);

// The permission bits of a file the write creates.
mode_t new_file_mode(const WriteOptions& options);

// A regular file in the target's place, opened for writing.
struct ExistingFile {
    FileDescriptor file;
    struct stat info;
};

// What has the target's name, looked at before anything is opened that could keep the write waiting (a
// named pipe without a reader) or act on being opened (a device): nothing, when the write may create the
// file; a regular file it may write; the refusal otherwise, in the words of a failed open.
std::expected<std::optional<ExistingFile>, std::string> look_at_target(const Target& target);

// Writes the new bytes into the file it is given, at its position, from the start of the new bytes.
using ByteFiller = std::function<std::expected<void, std::string>(int fd)>;

// Writes the bytes `fill` gives to the target, `existing` being what look_at_target found there. The bytes
// go into a file beside the target (its passing name, if it has one, recorded in `names`), which takes its
// place only once all of them are written and on the disk; an append goes into the file itself, is on the
// disk before the answer, and is taken back when it fails or the program ends first. Either way a write that
// does not finish leaves the target as it was.
CommandResult write_content(const Target& target, std::optional<ExistingFile> existing,
                            const std::shared_ptr<PendingNames>& names, const ByteFiller& fill);

// Gives a file holding all the new bytes the target's place: `existing`'s permission bits but no set-id or
// sticky bit when it replaces a file. `existing` stays open: the caller chooses where the room of the file it
// replaced is given back, when its last descriptor closes. A folder that has taken the target's name since
// it was looked at is refused as the look refuses one, and keeps the name.
CommandResult put_in_place(PendingFile& written, const Target& target,
                           const std::optional<ExistingFile>& existing);

// Writes the bytes to the target, whole.
CommandResult write_whole(const Target& target, const std::vector<std::span<const std::uint8_t>>& bytes,
                          const std::shared_ptr<PendingNames>& names);

} // namespace tolvarin
