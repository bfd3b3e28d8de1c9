/*
 * Registers the shell's built-in command groups in one store, wiring each group to the hosts that
 * the platform supplies.
 */
#include "commands/builtin_groups.h"

#include "commands/channel/channel_group.h"
#include "commands/event/event_group.h"
#include "commands/image/image_group.h"
#include "commands/menu/menu_group.h"
#include "commands/resources/resources_group.h"
#include "commands/webview/webview_group.h"
#include "commands/window/window_group.h"

namespace tolvarin {

bool register_builtin_groups(CommandGroupStore& store, CommandGroup path_group,
                             const BuiltinGroupHosts& hosts) {
    // One resource table is shared by the resources, image and menu groups, so all three read and
    // write the same table.
    auto resources = std::make_shared<ResourceTable>();
    bool added = store.add(std::move(path_group));
    // Each add runs before `&& added`, so every group is still tried after one is refused, and the
    // result is false if any add failed.
    added = store.add(make_event_group(hosts.windows)) && added;
    added = store.add(make_window_group(hosts.windows)) && added;
    added = store.add(make_webview_group(hosts.windows)) && added;
    added = store.add(make_app_group(hosts.identity)) && added;
    added = store.add(make_resources_group(resources)) && added;
    added = store.add(make_image_group(resources, hosts.images, hosts.runner)) && added;
    added = store.add(make_menu_group(resources, hosts.menus, hosts.windows)) && added;
    return added;
}

bool register_channel_group(CommandGroupStore& store, std::shared_ptr<ChannelStore> channel) {
    return store.add(make_channel_group(std::move(channel)));
}

} // namespace tolvarin
