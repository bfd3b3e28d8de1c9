#pragma once

#include "acl/command_scopes.h"
#include "commands/path/folder_resolver.h"

namespace tolvarin {

// The folder variables of path patterns ("$DOWNLOAD", "$APPLOCALDATA", ...), each with the real path of its
// folder (symbolic links resolved), so that patterns compare with the real locations the file commands ask
// about. A folder that does not exist yet keeps its path as resolved; a folder this system cannot supply is
// left out, so patterns naming it match nothing.
FolderVariables folder_variables(const FolderResolver& folders);

// The same variables with their folders' paths as resolved, no link followed: for judging a path by its
// text alone.
FolderVariables given_folder_variables(const FolderResolver& folders);

} // namespace tolvarin
