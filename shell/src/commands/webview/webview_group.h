#pragma once

#include "bridge/command_group.h"
#include "commands/window/window_host.h"

namespace tolvarin {

// The `webview` group: the list of web views, a web view's position and size, and the inspector toggle. Each
// command acts on the web view named by its optional `label` argument, else on the calling one. `host` must
// outlive the group.
CommandGroup make_webview_group(WindowHost& host);

} // namespace tolvarin
