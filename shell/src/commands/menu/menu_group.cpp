/*
 * Builds the `menu` command group: one MenuState holding the resource table and both hosts is
 * shared by every command that the four adders register into the group.
 */
#include "commands/menu/menu_group.h"

#include "commands/menu/menu_state.h"

namespace tolvarin {

CommandGroup make_menu_group(std::shared_ptr<ResourceTable> resources, MenuHost& menus, WindowHost& windows) {
    CommandGroup group("menu");
    MenuCommands commands(group,
                          std::make_shared<MenuState>(MenuState{std::move(resources), menus, windows}));
    add_menu_building_commands(commands);
    add_menu_listing_commands(commands);
    add_menu_entry_commands(commands);
    add_menu_showing_commands(commands);
    return group;
}

} // namespace tolvarin
