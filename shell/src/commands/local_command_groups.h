#pragma once

#include "bridge/command_group.h"
#include "commands/path/folder_resolver.h"

#include <memory>

namespace tolvarin {

// `fs`: write_file on worker threads of `runner`, limited to the call's path scopes. Its end step removes the
// pending files of the writes still under way, so that the program's end leaves their targets as they were
// and nothing beside them.
CommandGroup make_fs_group(TaskRunner runner, std::shared_ptr<const FolderResolver> folders);

} // namespace tolvarin
