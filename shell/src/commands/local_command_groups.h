#pragma once

#include "bridge/command_group.h"
#include "commands/path/folder_resolver.h"
#include "commands/path/known_folders.h"

#include <memory>

namespace tolvarin {

// `fs`: write_file on worker threads of `runner`, limited to the call's path scopes. Its end step removes the
// pending files of the writes still under way, so that the program's end leaves their targets as they were
// and nothing beside them; a page that goes stops the writes it asked for, which leave their targets so too.
// The bodies it admits on the main thread are judged against `known`, the folders as last looked at; without
// it, the group takes them once itself, on `runner`.
CommandGroup make_fs_group(TaskRunner runner, std::shared_ptr<const FolderResolver> folders,
                           std::shared_ptr<const KnownFolders> known = nullptr);

} // namespace tolvarin
