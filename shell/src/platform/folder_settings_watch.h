#pragma once

#include "commands/path/folder_resolver.h"
#include "commands/path/known_folders.h"

#include <memory>

namespace tolvarin {

// Keeps `known` up to date for the whole run: takes the folders now, and again whenever the user's folder
// settings (user-dirs.dirs) change. Both happen on worker threads, since looking at the folders may wait on a
// disk; the changes are heard on the main loop.
void keep_folders_known(std::shared_ptr<KnownFolders> known, std::shared_ptr<const FolderResolver> folders);

} // namespace tolvarin
