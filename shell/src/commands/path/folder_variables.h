#pragma once

#include "acl/command_scopes.h"
#include "commands/path/folder_resolver.h"

#include <set>
#include <string>
#include <string_view>

namespace tolvarin {

// The folder variables of path patterns ("$DOWNLOAD", "$APPLOCALDATA", ...), each with the real path of its
// folder (symbolic links resolved), so that patterns compare with the real locations the file commands ask
// about. A folder that does not exist yet keeps its path as resolved; a folder this system cannot supply is
// left out, so patterns naming it match nothing.
FolderVariables folder_variables(const FolderResolver& folders);

// The base folders that the path patterns of the scopes begin with, by their variable. Following a folder's
// links looks at the folder, and a folder may lie on a share that stands still: a call looks only at these.
std::set<BaseFolder> folders_named_by(const CommandScopes& scopes);

// The variables of the folders the scopes name (folders_named_by), each with what `place` gives for its
// folder; a folder it gives nothing for is left out. `place` is asked of no other folder.
FolderVariables scope_variables(const CommandScopes& scopes, const FolderLookup& place);

// folder_variables for the folders the scopes name only, resolved by `folders`.
FolderVariables folder_variables(const CommandScopes& scopes, const FolderLookup& folders);

// A folder's path with its links followed, or as given (lexically normal) where it does not exist.
std::string real_path_or_given(const std::string& path);

} // namespace tolvarin
