#pragma once

#include "bridge/command_group.h"
#include "commands/menu/menu_host.h"
#include "commands/resources/resource_table.h"
#include "commands/window/window_host.h"

#include <expected>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvarin {

// What every menu command works on: the menus and entries pages built, kept as resources, and the hosts
// that show them.
struct MenuState {
    std::shared_ptr<ResourceTable> resources;
    MenuHost& menus;
    WindowHost& windows;

    // The menu or entry that the argument names.
    std::expected<std::shared_ptr<MenuNode>, std::string> node(const CommandCall& call,
                                                               std::string_view argument = "rid") const;
    // The menu or submenu that `rid` names.
    std::expected<std::shared_ptr<MenuNode>, std::string> container(const CommandCall& call) const;
    // The entries named by the list of rids in `items`, checked to fit into `target`.
    std::expected<std::vector<std::shared_ptr<MenuNode>>, std::string> entries(const CommandCall& call,
                                                                               const MenuNode& target) const;
    // What activating an entry of a shown menu does: flips a check entry and calls the page's handler.
    MenuActivation activation() const;
};

using MenuCommand = std::function<CommandResult(MenuState&, const CommandCall&)>;

// Adds menu commands to the group, each bound to the one shared state.
class MenuCommands {
  public:
    MenuCommands(CommandGroup& group, std::shared_ptr<MenuState> state);

    void add(std::string name, MenuCommand command);
    // A command that changes entries, after which shown menus are rebuilt.
    void change(std::string name, MenuCommand command);
    CommandGroup& group() { return group_; }
    MenuState& state() { return *state_; }

  private:
    CommandGroup& group_;
    std::shared_ptr<MenuState> state_;
};

// A menu command's refusal.
inline CommandResult failure(std::string text) {
    return std::unexpected(std::move(text));
}

bool is_container(const MenuNode& node);
// An entry as the listing commands answer it: {rid, id, kind}.
nlohmann::json entry_json(const MenuNode& node);
// The text a predefined entry shows, or nothing for a name no entry has.
std::optional<std::string_view> predefined_text(std::string_view name);

// The commands that make menus and entries: new, create_default.
void add_menu_building_commands(MenuCommands& commands);
// The commands that edit and read a menu's list of entries: append, prepend, insert, remove, remove_at,
// items, get.
void add_menu_listing_commands(MenuCommands& commands);
// The commands that read and set one entry's text, state, accelerator and icon.
void add_menu_entry_commands(MenuCommands& commands);
// The commands that show a menu: popup, set_as_window_menu, set_as_app_menu, and the two that only macOS has.
void add_menu_showing_commands(MenuCommands& commands);

} // namespace tolvarin
