#pragma once

#include "bridge/command_group.h"
#include "commands/opener/desktop_services.h"
#include "commands/path/folder_resolver.h"

#include <memory>

namespace tolvarin {

// The command groups the web client itself relies on. Each command is one registration line in the .cpp.

// `opener`, with the link-click page script: open_url and reveal_item_in_dir, on worker threads of `runner`.
CommandGroup make_opener_group(TaskRunner runner, std::shared_ptr<DesktopServices> desktop);

// `fs`: write_file on worker threads of `runner`, limited to the call's path scopes.
CommandGroup make_fs_group(TaskRunner runner, std::shared_ptr<const FolderResolver> folders);

// `path`, with the separator page script: the path commands, answered at once.
CommandGroup make_path_group(std::shared_ptr<const FolderResolver> folders);

} // namespace tolvarin
