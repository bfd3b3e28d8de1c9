/*
 * Holds what the menu commands share. Lookups turn rid arguments into menu nodes with readable
 * refusals, a check decides whether entries fit into a container, and the activation callback is
 * what the hosts call on a click. MenuCommands wraps each command so that it runs on the shared
 * state, and `change` adds a host rebuild after a successful edit. The predefined table gives the
 * text that a named desktop entry shows.
 */
#include "commands/menu/menu_state.h"

#include "bridge/bridge_protocol.h"
#include "bridge/json_text.h"
#include "bridge/page_echo.h"
#include "bridge/read_args.h"

#include <array>
#include <utility>

namespace tolvarin {
namespace {

using nlohmann::json;

// The entries the desktop performs itself, with the text they show.
constexpr std::array<std::pair<std::string_view, std::string_view>, 13> predefined_entries{{
    {"separator", ""},
    {"copy", "Copy"},
    {"cut", "Cut"},
    {"paste", "Paste"},
    {"select_all", "Select All"},
    {"undo", "Undo"},
    {"redo", "Redo"},
    {"minimize", "Minimize"},
    {"maximize", "Maximize"},
    {"fullscreen", "Toggle Full Screen"},
    {"close_window", "Close Window"},
    {"quit", "Quit"},
    {"about", "About"},
}};

} // namespace

// Linear search of the predefined table. An unknown name gives nullopt, which is distinct from an
// entry whose text is empty.
std::optional<std::string_view> predefined_text(std::string_view name) {
    for (const auto& [known, text] : predefined_entries) {
        if (known == name) {
            return text;
        }
    }
    return std::nullopt;
}

bool is_container(const MenuNode& node) {
    return node.kind == MenuKind::menu || node.kind == MenuKind::submenu;
}

json entry_json(const MenuNode& node) {
    return {{"rid", node.rid}, {"id", node.id}, {"kind", std::string(menu_kind_name(node.kind))}};
}

std::expected<std::shared_ptr<MenuNode>, std::string> MenuState::node(const CommandCall& call,
                                                                      std::string_view argument) const {
    struct Args {
        std::uint32_t rid = 0;
    };
    // The argument name varies: the default `rid` names the target, while remove passes `item`.
    const auto args = read_args<Args>(call, arg(argument, &Args::rid));
    if (!args) {
        return std::unexpected(args.error());
    }
    auto found = resources->get<MenuNode>(args->rid);
    // An empty result from the resource table becomes this refusal, naming the rid that was asked
    // for.
    if (!found) {
        return std::unexpected("no menu or menu entry has the resource id " + std::to_string(args->rid));
    }
    return found;
}

std::expected<std::shared_ptr<MenuNode>, std::string> MenuState::container(const CommandCall& call) const {
    auto found = node(call);
    // A lookup error passes through unchanged. Only a found node of another kind is refused, for
    // example "the resource 5 is a Check, not a menu or submenu".
    if (found && !is_container(**found)) {
        return std::unexpected("the resource " + std::to_string((*found)->rid) + " is a " +
                               std::string(menu_kind_name((*found)->kind)) + ", not a menu or submenu");
    }
    return found;
}

std::expected<std::vector<std::shared_ptr<MenuNode>>, std::string>
MenuState::entries(const CommandCall& call, const MenuNode& target) const {
    // Errors name the command that was called, so one checker serves append, prepend and insert.
    const std::string_view command = command_name_of(call);
    auto list = optional_arg(call, command, "items");
    if (!list) {
        return std::unexpected(list.error());
    }
    std::vector<std::shared_ptr<MenuNode>> found;
    // With no items argument the list is empty, and the calling command still succeeds with
    // nothing inserted.
    if (!*list) {
        return found;
    }
    if (!(*list)->is_array()) {
        return std::unexpected(
            invalid_args(command, "items", "invalid type: expected a sequence of resource ids"));
    }
    for (const auto& rid : **list) {
        const auto value = unsigned_value(rid);
        // Refuses any value unsigned_value cannot read, and any value above 32 bits, such as
        // 4294967296.
        if (!value || *value > 0xFFFFFFFFULL) {
            return std::unexpected(invalid_args(
                command, "items", "invalid value: " + echo_json(rid) + ", expected a resource id"));
        }
        auto entry = resources->get<MenuNode>(static_cast<std::uint32_t>(*value));
        if (!entry) {
            return std::unexpected("no menu entry has the resource id " + echo_json(rid));
        }
        // A top-level menu can only be shown, never nested; submenus serve for nesting.
        if (entry->kind == MenuKind::menu) {
            return std::unexpected("a menu cannot be an entry; use a submenu");
        }
        // Refuses the entry when the target is the entry itself or lies inside it. If submenu A
        // holds B, appending A to B would form a loop, so it fails. Any refusal returns before the
        // caller inserts, so no partial list is left.
        if (menu_contains(*entry, target)) {
            return std::unexpected("a submenu cannot be placed inside itself");
        }
        found.push_back(std::move(entry));
    }
    return found;
}

MenuActivation MenuState::activation() const {
    // Captures the hosts by address, so the callback is valid only while both hosts live.
    WindowHost* host = &windows;
    MenuHost* shown = &menus;
    return [host, shown](const std::shared_ptr<MenuNode>& entry) {
        // The check state flips and the rebuild is requested before the page is called, so a
        // handler that then reads the entry sees the new state.
        if (entry->kind == MenuKind::check) {
            entry->checked = !entry->checked;
            shown->menus_changed();
        }
        if (entry->handler) {
            // The entry's id goes through json_text, so it lands in the script as a quoted JSON
            // string. The script runs in the web view recorded on the entry.
            host->evaluate_script(entry->webview_label, "window." + std::string(bridge_object) +
                                                            ".runCallback(" +
                                                            std::to_string(*entry->handler) + ", " +
                                                            json_text(json(entry->id)) + ");");
        }
    };
}

MenuCommands::MenuCommands(CommandGroup& group, std::shared_ptr<MenuState> state)
    : group_(group), state_(std::move(state)) {}

void MenuCommands::add(std::string name, MenuCommand command) {
    // Each registered command holds its own copy of the state pointer, so the state lives as long
    // as any of these commands does.
    group_.add(std::move(name), answer_now([state = state_, command = std::move(command)](
                                               const CommandCall& call) { return command(*state, call); }));
}

void MenuCommands::change(std::string name, MenuCommand command) {
    add(std::move(name), [command = std::move(command)](MenuState& s, const CommandCall& call) {
        CommandResult result = command(s, call);
        // A refused change leaves the shown menus as they were, so no rebuild is requested.
        if (result) {
            s.menus.menus_changed();
        }
        return result;
    });
}

} // namespace tolvarin
