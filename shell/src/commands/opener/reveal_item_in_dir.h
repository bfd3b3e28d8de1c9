#pragma once

#include "bridge/command_call.h"
#include "commands/opener/desktop_services.h"

namespace tolvarin {

// `plugin:opener|reveal_item_in_dir` {paths: [path]}: has the file manager show each item selected in its
// folder. Every path is checked first (made absolute against the current folder, must exist, must have a
// parent), then all go to the file manager in one request. Blocks: run it off the main thread. Answers null.
CommandResult opener_reveal_item_in_dir(const CommandCall& call, DesktopServices& desktop);

} // namespace tolvarin
