#pragma once

#include "bridge/command_group.h"
#include "commands/path/folder_resolver.h"

#include <memory>

namespace tolvarin {

// `path`, with the separator page script: the path commands, answered at once, but for resolve_directory,
// which reads the user's folder settings and follows links, and so is answered from a worker of `runner`:
// a folder below a network share that stands still must not stop the window.
CommandGroup make_path_group(std::shared_ptr<const FolderResolver> folders, TaskRunner runner);

} // namespace tolvarin
