#pragma once

#include "bridge/channel_store.h"
#include "bridge/command_group_store.h"
#include "commands/app/app_group.h"
#include "commands/image/image_codec.h"
#include "commands/menu/menu_host.h"
#include "commands/window/window_host.h"

#include <memory>

namespace tolvarin {

// What the built-in groups answer from and act through; the platform supplies the hosts, which must outlive
// the store.
struct BuiltinGroupHosts {
    WindowHost& windows;
    MenuHost& menus;
    std::shared_ptr<const ImageCodec> images;
    TaskRunner runner;
    AppIdentity identity;
};

// Registers, in this order, `path` (given, as the web client's commands live there), `event`, `window`,
// `webview`, `app`, `resources`, `image` and `menu`. No tray group: its granted keys meet "plugin tray not
// found". False when a group of one of these names is registered already.
bool register_builtin_groups(CommandGroupStore& store, CommandGroup path_group,
                             const BuiltinGroupHosts& hosts);

// Registers the channel group that serves the second form's large answers from `channel`.
bool register_channel_group(CommandGroupStore& store, std::shared_ptr<ChannelStore> channel);

} // namespace tolvarin
