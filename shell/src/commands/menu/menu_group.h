#pragma once

#include "bridge/command_group.h"
#include "commands/menu/menu_host.h"
#include "commands/resources/resource_table.h"
#include "commands/window/window_host.h"

#include <memory>

namespace tolvarin {

// The `menu` group: pages build menus as resources and show them as context menus or menu bars.
//   new {kind, options, handler} -> {rid, id}. Kinds: "Menu", "Submenu", "MenuItem", "Check", "Icon",
//     "Predefined". Options (all optional): id, text, enabled, checked (Check), accelerator, icon (an image
//     rid, Icon), item (Predefined: "separator", "copy", "cut", "paste", "select_all", "undo", "redo",
//     "minimize", "maximize", "fullscreen", "close_window", "quit", "about"), items (rids to append).
//     `handler` is a page callback that receives the id of an activated entry.
//   append / prepend {rid, items}, insert {rid, items, position}, remove {rid, item}, remove_at {rid,
//   position}, items {rid}, get {rid, id}: the entries of a menu or submenu, answered as {rid, id, kind}.
//   text / set_text, is_enabled / set_enabled, is_checked / set_checked, set_accelerator, set_icon: one
//   entry. popup {rid, window, at: {x, y}}, set_as_window_menu {rid, window}, set_as_app_menu {rid},
//   create_default.
// The two menus that only one other desktop keeps answer that they are not available. `menus` and `windows`
// must outlive the group.
CommandGroup make_menu_group(std::shared_ptr<ResourceTable> resources, MenuHost& menus, WindowHost& windows);

} // namespace tolvarin
