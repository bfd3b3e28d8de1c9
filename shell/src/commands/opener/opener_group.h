#pragma once

#include "bridge/command_group.h"
#include "commands/opener/desktop_services.h"

#include <memory>

namespace tolvarin {

// `opener`, with the link-click page script: open_url and reveal_item_in_dir, on worker threads of `runner`.
CommandGroup make_opener_group(TaskRunner runner, std::shared_ptr<DesktopServices> desktop);

} // namespace tolvarin
