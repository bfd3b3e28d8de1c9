#pragma once

#include "bridge/command_call.h"
#include "commands/fs/write_target.h"
#include "commands/path/folder_resolver.h"

#include <memory>
#include <string>

namespace tolvarin {

// `plugin:fs|write_file`: writes the call's body (raw bytes, or a JSON array of byte values) to the file
// named by the `path` header, resolved against the `baseDir` of the `options` header. Creates no folders.
// The body is checked before the file is opened, so a refused body leaves an existing file as it was, and
// the write never follows a symbolic link in place of the file. Blocks on file I/O: run it off the main
// thread. Answers null. The passing names of its pending files are recorded in `names`.
CommandResult fs_write_file(const CommandCall& call, const FolderResolver& folders,
                            const PathScopeCheck& in_scope, const std::shared_ptr<PendingNames>& names);

// Whether the body of the call may be read and kept: its headers name a path that `in_scope` allows as
// written, resolved against the folders as `folders` tells them and judged by the path's text alone, without
// looking at any file; fs_write_file still checks the real location. Otherwise the refusal a write gives
// such headers: their own, or the forbidden path. A part of a body refused so reaches fs_write_file, which
// refuses it as a forbidden path.
std::expected<void, std::string> admit_file_body(const CommandCall& call, const FolderLookup& folders,
                                                 const PathScopeCheck& in_scope);

} // namespace tolvarin
