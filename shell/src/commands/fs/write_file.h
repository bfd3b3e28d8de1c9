#pragma once

#include "bridge/command_call.h"
#include "bridge/command_group.h"
#include "commands/path/folder_resolver.h"

#include <functional>
#include <memory>
#include <string>

namespace tolvarin {

// Whether the call's file-system scopes allow a path. It is asked with the target's real location (the
// folder's symbolic links resolved), so base folders in its patterns must be expanded to their real paths
// too; otherwise a Downloads folder that is itself a link would refuse everything.
using PathScopeCheck = std::function<bool(const std::string& path)>;

// `plugin:fs|write_file`: writes the call's body (raw bytes, or a JSON array of byte values) to the file
// named by the `path` header, resolved against the `baseDir` of the `options` header. Creates no folders.
// The body is checked before the file is opened, so a refused body leaves an existing file as it was, and
// the write never follows a symbolic link in place of the file. Blocks on file I/O: run it off the main
// thread. Answers null.
CommandResult fs_write_file(const CommandCall& call, const FolderResolver& folders,
                            const PathScopeCheck& in_scope);

// Whether a large body of the call may be kept: its headers name a path that `in_scope` allows as written,
// judged by the path's text alone, without looking at any file; fs_write_file still checks the real
// location. A part of a body refused so reaches fs_write_file, which refuses it as a forbidden path.
bool admits_file_body(const CommandCall& call, const FolderResolver& folders, const PathScopeCheck& in_scope);

// A sink that writes a large body of a call that replaces the whole file into an unnamed file beside the
// target as its parts arrive. The folder and target checks of fs_write_file and the opening of that file run
// on `runner`, as do the writes, so the caller's thread touches no file; a call whose target fails those
// checks, or whose folder's file system has no unnamed files, has its parts kept until fs_write_file, given
// the sunk body, writes or refuses it as a whole body. Nothing for a call that does not replace a whole file
// or whose headers are refused: its body is then kept and written as usual. `in_scope` is asked on `runner`.
std::shared_ptr<BodySink> open_file_body_sink(const CommandCall& call,
                                              std::shared_ptr<const FolderResolver> folders,
                                              PathScopeCheck in_scope, TaskRunner runner);

} // namespace tolvarin
