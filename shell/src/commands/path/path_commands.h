#pragma once

#include "bridge/command_call.h"
#include "commands/path/folder_resolver.h"

namespace tolvarin {

// The commands of the `path` group. They touch no file (only resolve_directory reads the user's folder
// settings), so they may answer on the thread that received the call.

// {directory: base folder number} -> the folder's absolute path; "unknown path" when it has none here.
CommandResult path_resolve_directory(const CommandCall& call, const FolderResolver& folders);
// {paths: [text]} -> the parts joined with "/" and normalised.
CommandResult path_join(const CommandCall& call);
// {paths: [text]} -> the absolute path the parts lead to from the process's current folder.
CommandResult path_resolve(const CommandCall& call);
// {path} -> the path normalised.
CommandResult path_normalize(const CommandCall& call);
// {path} -> its folder part.
CommandResult path_dirname(const CommandCall& call);
// {path} -> the extension of its last element, with the dot ("" when none).
CommandResult path_extname(const CommandCall& call);
// {path, ext (optional)} -> its last element, without `ext` when it ends with it.
CommandResult path_basename(const CommandCall& call);
// {path} -> whether it is absolute.
CommandResult path_is_absolute(const CommandCall& call);

} // namespace tolvarin
