#pragma once

#include "bridge/command_group.h"
#include "commands/path/folder_resolver.h"

#include <memory>

namespace tolvarin {

// `fs`: write_file on worker threads of `runner`, limited to the call's path scopes.
CommandGroup make_fs_group(TaskRunner runner, std::shared_ptr<const FolderResolver> folders);

} // namespace tolvarin
