#pragma once

#include "bridge/command_call.h"
#include "commands/fs/file_io.h"
#include "commands/fs/path_header.h"
#include "commands/fs/write_options.h"
#include "commands/path/folder_resolver.h"

#include <expected>
#include <functional>
#include <span>
#include <string>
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

// The path the call's `path` and `options` headers name, resolved against its base folder, with the
// options it is written with; the refusal of its headers otherwise. Looks at no file.
std::expected<std::pair<std::string, WriteOptions>, std::string> named_path(const CommandCall& call,
                                                                            const FolderResolver& folders);

// The call's target, once its headers and the real location they name have passed every check that needs
// no body; the refusal otherwise. Opens the target's folder.
std::expected<Target, std::string> checked_target(const CommandCall& call, const FolderResolver& folders,
                                                  const PathScopeCheck& in_scope);

bool replaces_whole_file(const WriteOptions& options);

// Opens the target as a write always has, so that a link in its place, a folder or a file the user may not
// write is refused in the same words. `truncate`: empty it, for a write into it.
std::expected<FileDescriptor, std::string> open_target(const Target& target, bool truncate);

// Writes the bytes to the target, whole.
CommandResult write_whole(const Target& target, const std::vector<std::span<const std::uint8_t>>& bytes);

} // namespace tolvarin
