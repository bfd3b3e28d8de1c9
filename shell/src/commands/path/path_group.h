#pragma once

#include "bridge/command_group.h"
#include "commands/path/folder_resolver.h"

#include <memory>

namespace tolvarin {

// `path`, with the separator page script: the path commands, answered at once.
CommandGroup make_path_group(std::shared_ptr<const FolderResolver> folders);

} // namespace tolvarin
