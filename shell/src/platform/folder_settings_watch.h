#pragma once

#include "commands/path/folder_resolver.h"
#include "commands/path/known_folders.h"

#include <memory>

namespace tolvarin {

// Keeps `known` up to date for the whole run: watches the user's folder settings (user-dirs.dirs), then takes
// the folders, and takes them again whenever the settings change, so that no change after the start goes
// unseen. Both happen off the main thread, since looking at the folders may wait on a disk; the changes are
// heard on the main loop.
void keep_folders_known(std::shared_ptr<KnownFolders> known, std::shared_ptr<const FolderResolver> folders);

} // namespace tolvarin
