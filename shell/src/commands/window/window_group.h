#pragma once

#include "bridge/command_group.h"
#include "commands/window/window_host.h"

namespace tolvarin {

// The `window` group: the window queries and the maximise toggle. Each command acts on the window named by
// its optional `label` argument, else on the calling window. `host` must outlive the group.
CommandGroup make_window_group(WindowHost& host);

} // namespace tolvarin
