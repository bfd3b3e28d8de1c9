#include "commands/menu/menu_group.h"

#include "bridge/bridge_protocol.h"
#include "bridge/json_text.h"
#include "bridge/page_echo.h"
#include "commands/resource_args.h"
#include "commands/unsupported_command.h"

#include <algorithm>
#include <array>
#include <functional>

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

CommandResult failure(std::string text) {
    return std::unexpected(std::move(text));
}

struct MenuState {
    std::shared_ptr<ResourceTable> resources;
    MenuHost& menus;
    WindowHost& windows;

    std::expected<std::shared_ptr<MenuNode>, std::string>
    node(const CommandCall& call, std::string_view command, std::string_view argument = "rid") const {
        const auto rid = u32_arg(call, command, argument);
        if (!rid) {
            return std::unexpected(rid.error());
        }
        auto found = resources->get<MenuNode>(*rid);
        if (!found) {
            return std::unexpected("no menu or menu entry has the resource id " + std::to_string(*rid));
        }
        return found;
    }

    std::expected<std::shared_ptr<MenuNode>, std::string> container(const CommandCall& call,
                                                                    std::string_view command) const {
        auto found = node(call, command);
        if (found && !is_container(**found)) {
            return std::unexpected("the resource " + std::to_string((*found)->rid) + " is a " +
                                   std::string(menu_kind_name((*found)->kind)) + ", not a menu or submenu");
        }
        return found;
    }

    // The entries named by a list of rids, checked to fit into `target`.
    std::expected<std::vector<std::shared_ptr<MenuNode>>, std::string>
    entries(const CommandCall& call, std::string_view command, const MenuNode& target) const {
        auto list = optional_arg(call, command, "items");
        if (!list) {
            return std::unexpected(list.error());
        }
        std::vector<std::shared_ptr<MenuNode>> found;
        if (!*list) {
            return found;
        }
        if (!(*list)->is_array()) {
            return std::unexpected(
                invalid_args(command, "items", "invalid type: expected a sequence of resource ids"));
        }
        for (const auto& rid : **list) {
            const auto value = unsigned_value(rid);
            if (!value || *value > 0xFFFFFFFFULL) {
                return std::unexpected(invalid_args(
                    command, "items", "invalid value: " + echo_json(rid) + ", expected a resource id"));
            }
            auto entry = resources->get<MenuNode>(static_cast<std::uint32_t>(*value));
            if (!entry) {
                return std::unexpected("no menu entry has the resource id " + echo_json(rid));
            }
            if (entry->kind == MenuKind::menu) {
                return std::unexpected("a menu cannot be an entry; use a submenu");
            }
            if (menu_contains(*entry, target)) {
                return std::unexpected("a submenu cannot be placed inside itself");
            }
            found.push_back(std::move(entry));
        }
        return found;
    }

    MenuActivation activation() const {
        WindowHost* host = &windows;
        MenuHost* shown = &menus;
        return [host, shown](const std::shared_ptr<MenuNode>& entry) {
            if (entry->kind == MenuKind::check) {
                entry->checked = !entry->checked;
                shown->menus_changed();
            }
            if (entry->handler) {
                host->evaluate_script(entry->webview_label, "window." + std::string(bridge_object) +
                                                                ".runCallback(" +
                                                                std::to_string(*entry->handler) + ", " +
                                                                json_text(json(entry->id)) + ");");
            }
        };
    }
};

std::expected<std::shared_ptr<MenuNode>, std::string> new_node(MenuState& state, const CommandCall& call) {
    const auto kind_name = string_arg(call, "new", "kind");
    if (!kind_name) {
        return std::unexpected(kind_name.error());
    }
    const auto kind = menu_kind_from_name(*kind_name);
    if (!kind) {
        return std::unexpected(
            invalid_args("new", "kind", "unknown menu kind " + echo_json(json(*kind_name))));
    }
    auto node = std::make_shared<MenuNode>();
    node->kind = *kind;
    node->webview_label = call.webview_label;

    auto options_value = optional_arg(call, "new", "options");
    if (!options_value) {
        return std::unexpected(options_value.error());
    }
    const json options = options_value->value_or(json::object());
    if (!options.is_object()) {
        return std::unexpected(invalid_args("new", "options", "invalid type: expected a map"));
    }
    CommandCall option_call;
    option_call.payload = options;
    const auto text_option = [&](const char* name) -> std::expected<std::optional<std::string>, std::string> {
        return optional_string_arg(option_call, "new", name);
    };
    const auto flag_option = [&](const char* name, bool fallback) -> std::expected<bool, std::string> {
        auto value = optional_arg(option_call, "new", name);
        if (!value) {
            return std::unexpected(value.error());
        }
        if (!*value) {
            return fallback;
        }
        if (!(*value)->is_boolean()) {
            return std::unexpected(invalid_args("new", name, "invalid type: expected a boolean"));
        }
        return (*value)->get<bool>();
    };

    auto text = text_option("text");
    auto accelerator = text_option("accelerator");
    auto enabled = flag_option("enabled", true);
    auto checked = flag_option("checked", false);
    for (const auto* problem : {&text, &accelerator}) {
        if (!*problem) {
            return std::unexpected(problem->error());
        }
    }
    if (!enabled) {
        return std::unexpected(enabled.error());
    }
    if (!checked) {
        return std::unexpected(checked.error());
    }
    node->text = text->value_or("");
    node->accelerator = *accelerator;
    node->enabled = *enabled;
    node->checked = *kind == MenuKind::check && *checked;

    if (*kind == MenuKind::predefined) {
        auto item = text_option("item");
        if (!item) {
            return std::unexpected(item.error());
        }
        const auto default_text = item->has_value() ? predefined_text(**item) : std::nullopt;
        if (!default_text) {
            return std::unexpected(invalid_args("new", "item", "unknown predefined menu entry"));
        }
        node->predefined = **item;
        if (!text->has_value()) {
            node->text = *default_text;
        }
    }
    if (*kind == MenuKind::icon && options.contains("icon") && !options["icon"].is_null()) {
        const auto rid = u32_arg(option_call, "new", "icon");
        if (!rid) {
            return std::unexpected(rid.error());
        }
        node->icon = state.resources->get<const RgbaImage>(*rid);
        if (!node->icon) {
            return std::unexpected("no image has the resource id " + std::to_string(*rid));
        }
    }
    if (auto handler = optional_arg(call, "new", "handler"); !handler) {
        return std::unexpected(handler.error());
    } else if (*handler) {
        const auto id = u32_arg(call, "new", "handler");
        if (!id) {
            return std::unexpected(id.error());
        }
        node->handler = *id;
    }
    if (is_container(*node)) {
        auto items = state.entries(option_call, "new", *node);
        if (!items) {
            return std::unexpected(items.error());
        }
        node->items = std::move(*items);
    } else if (options.contains("items")) {
        return std::unexpected(invalid_args("new", "items", "only a menu or submenu holds entries"));
    }

    auto id = text_option("id");
    if (!id) {
        return std::unexpected(id.error());
    }
    const std::uint32_t rid = state.resources->add(node);
    node->id = id->value_or(std::to_string(rid));
    return node;
}

std::shared_ptr<MenuNode> default_menu(ResourceTable& resources) {
    const auto make = [&](MenuKind kind, std::string text, std::string predefined = {}) {
        auto node = std::make_shared<MenuNode>();
        node->kind = kind;
        node->text = std::move(text);
        node->predefined = std::move(predefined);
        node->id = std::to_string(resources.add(node));
        return node;
    };
    const auto predefined = [&](std::string_view name) {
        return make(MenuKind::predefined, std::string(*predefined_text(name)), std::string(name));
    };
    auto edit = make(MenuKind::submenu, "Edit");
    for (const std::string_view name : {"undo", "redo", "separator", "cut", "copy", "paste", "select_all"}) {
        edit->items.push_back(predefined(name));
    }
    auto window = make(MenuKind::submenu, "Window");
    for (const std::string_view name : {"minimize", "maximize", "separator", "close_window"}) {
        window->items.push_back(predefined(name));
    }
    auto menu = make(MenuKind::menu, "");
    menu->items = {edit, window};
    return menu;
}

using MenuCommand = std::function<CommandResult(MenuState&, const CommandCall&)>;

} // namespace

CommandGroup make_menu_group(std::shared_ptr<ResourceTable> resources, MenuHost& menus, WindowHost& windows) {
    auto state = std::make_shared<MenuState>(MenuState{std::move(resources), menus, windows});
    CommandGroup group("menu");
    const auto add = [&](std::string name, MenuCommand command) {
        group.add(std::move(name), answer_now([state, command = std::move(command)](const CommandCall& call) {
                      return command(*state, call);
                  }));
    };
    // A command that changes entries, after which shown menus are rebuilt.
    const auto change = [&](std::string name, MenuCommand command) {
        add(std::move(name), [command = std::move(command)](MenuState& s, const CommandCall& call) {
            CommandResult result = command(s, call);
            if (result) {
                s.menus.menus_changed();
            }
            return result;
        });
    };

    add("new", [](MenuState& s, const CommandCall& call) -> CommandResult {
        auto node = new_node(s, call);
        if (!node) {
            return failure(node.error());
        }
        return json{{"rid", (*node)->rid}, {"id", (*node)->id}};
    });
    add("create_default", [](MenuState& s, const CommandCall&) -> CommandResult {
        const auto menu = default_menu(*s.resources);
        return json{{"rid", menu->rid}, {"id", menu->id}};
    });

    const auto insert_at =
        [](std::string command,
           std::function<std::expected<std::size_t, std::string>(const CommandCall&, const MenuNode&)>
               position) {
            return [command = std::move(command),
                    position = std::move(position)](MenuState& s, const CommandCall& call) -> CommandResult {
                auto menu = s.container(call, command);
                if (!menu) {
                    return failure(menu.error());
                }
                auto items = s.entries(call, command, **menu);
                if (!items) {
                    return failure(items.error());
                }
                auto at = position(call, **menu);
                if (!at) {
                    return failure(at.error());
                }
                auto& list = (*menu)->items;
                list.insert(list.begin() + static_cast<std::ptrdiff_t>(*at), items->begin(), items->end());
                return json(nullptr);
            };
        };
    change("append",
           insert_at("append",
                     [](const CommandCall&, const MenuNode& m) -> std::expected<std::size_t, std::string> {
                         return m.items.size();
                     }));
    change("prepend",
           insert_at("prepend",
                     [](const CommandCall&, const MenuNode&) -> std::expected<std::size_t, std::string> {
                         return 0;
                     }));
    change("insert", insert_at("insert",
                               [](const CommandCall& call,
                                  const MenuNode& m) -> std::expected<std::size_t, std::string> {
                                   const auto position = u32_arg(call, "insert", "position");
                                   if (!position) {
                                       return std::unexpected(position.error());
                                   }
                                   return std::min<std::size_t>(*position, m.items.size());
                               }));
    change("remove", [](MenuState& s, const CommandCall& call) -> CommandResult {
        auto menu = s.container(call, "remove");
        if (!menu) {
            return failure(menu.error());
        }
        auto item = s.node(call, "remove", "item");
        if (!item) {
            return failure(item.error());
        }
        auto& list = (*menu)->items;
        const auto found = std::ranges::find(list, *item);
        if (found == list.end()) {
            return failure("the entry " + std::to_string((*item)->rid) + " is not in the menu " +
                           std::to_string((*menu)->rid));
        }
        list.erase(found);
        return json(nullptr);
    });
    add("remove_at", [](MenuState& s, const CommandCall& call) -> CommandResult {
        auto menu = s.container(call, "remove_at");
        if (!menu) {
            return failure(menu.error());
        }
        const auto position = u32_arg(call, "remove_at", "position");
        if (!position) {
            return failure(position.error());
        }
        auto& list = (*menu)->items;
        if (*position >= list.size()) {
            return json(nullptr);
        }
        const json removed = entry_json(*list[*position]);
        list.erase(list.begin() + *position);
        s.menus.menus_changed();
        return removed;
    });
    add("items", [](MenuState& s, const CommandCall& call) -> CommandResult {
        auto menu = s.container(call, "items");
        if (!menu) {
            return failure(menu.error());
        }
        json items = json::array();
        for (const auto& item : (*menu)->items) {
            items.push_back(entry_json(*item));
        }
        return items;
    });
    add("get", [](MenuState& s, const CommandCall& call) -> CommandResult {
        auto menu = s.container(call, "get");
        if (!menu) {
            return failure(menu.error());
        }
        const auto id = string_arg(call, "get", "id");
        if (!id) {
            return failure(id.error());
        }
        const auto& list = (*menu)->items;
        const auto found = std::ranges::find_if(list, [&](const auto& item) { return item->id == *id; });
        return found == list.end() ? json(nullptr) : entry_json(**found);
    });

    // Commands on one entry; `applies` says which kinds have the property.
    const auto entry_command = [&](std::string name, std::function<bool(MenuKind)> applies,
                                   std::string property,
                                   std::function<CommandResult(MenuNode&, const CommandCall&)> body,
                                   bool changes) {
        MenuCommand command = [name, applies = std::move(applies), property = std::move(property),
                               body = std::move(body)](MenuState& s,
                                                       const CommandCall& call) -> CommandResult {
            auto entry = s.node(call, name);
            if (!entry) {
                return failure(entry.error());
            }
            if (!applies((*entry)->kind)) {
                return failure("a " + std::string(menu_kind_name((*entry)->kind)) + " has no " + property);
            }
            return body(**entry, call);
        };
        if (changes) {
            change(std::move(name), std::move(command));
        } else {
            add(std::move(name), std::move(command));
        }
    };
    const auto has_text = [](MenuKind kind) { return kind != MenuKind::menu; };
    const auto has_state = [](MenuKind kind) {
        return kind != MenuKind::menu && kind != MenuKind::predefined;
    };
    const auto is_check = [](MenuKind kind) { return kind == MenuKind::check; };
    const auto has_accelerator = [](MenuKind kind) {
        return kind == MenuKind::item || kind == MenuKind::check || kind == MenuKind::icon;
    };
    const auto is_icon = [](MenuKind kind) { return kind == MenuKind::icon; };

    entry_command(
        "text", has_text, "text",
        [](MenuNode& n, const CommandCall&) -> CommandResult { return json(n.text); }, false);
    entry_command(
        "set_text", has_text, "text",
        [](MenuNode& n, const CommandCall& call) -> CommandResult {
            auto text = string_arg(call, "set_text", "text");
            if (!text) {
                return failure(text.error());
            }
            n.text = std::move(*text);
            return json(nullptr);
        },
        true);
    entry_command(
        "is_enabled", has_state, "enabled state",
        [](MenuNode& n, const CommandCall&) -> CommandResult { return json(n.enabled); }, false);
    entry_command(
        "set_enabled", has_state, "enabled state",
        [](MenuNode& n, const CommandCall& call) -> CommandResult {
            auto enabled = bool_arg(call, "set_enabled", "enabled");
            if (!enabled) {
                return failure(enabled.error());
            }
            n.enabled = *enabled;
            return json(nullptr);
        },
        true);
    entry_command(
        "is_checked", is_check, "checked state",
        [](MenuNode& n, const CommandCall&) -> CommandResult { return json(n.checked); }, false);
    entry_command(
        "set_checked", is_check, "checked state",
        [](MenuNode& n, const CommandCall& call) -> CommandResult {
            auto checked = bool_arg(call, "set_checked", "checked");
            if (!checked) {
                return failure(checked.error());
            }
            n.checked = *checked;
            return json(nullptr);
        },
        true);
    entry_command(
        "set_accelerator", has_accelerator, "accelerator",
        [](MenuNode& n, const CommandCall& call) -> CommandResult {
            auto accelerator = optional_string_arg(call, "set_accelerator", "accelerator");
            if (!accelerator) {
                return failure(accelerator.error());
            }
            n.accelerator = std::move(*accelerator);
            return json(nullptr);
        },
        true);
    const ResourceTable* table = state->resources.get();
    entry_command(
        "set_icon", is_icon, "icon",
        [table](MenuNode& n, const CommandCall& call) -> CommandResult {
            auto icon = optional_arg(call, "set_icon", "icon");
            if (!icon) {
                return failure(icon.error());
            }
            if (!*icon) {
                n.icon = nullptr;
                return json(nullptr);
            }
            const auto rid = u32_arg(call, "set_icon", "icon");
            if (!rid) {
                return failure(rid.error());
            }
            auto image = table->get<const RgbaImage>(*rid);
            if (!image) {
                return failure("no image has the resource id " + std::to_string(*rid));
            }
            n.icon = std::move(image);
            return json(nullptr);
        },
        true);

    add("popup", [](MenuState& s, const CommandCall& call) -> CommandResult {
        auto menu = s.container(call, "popup");
        if (!menu) {
            return failure(menu.error());
        }
        auto window = optional_string_arg(call, "popup", "window");
        if (!window) {
            return failure(window.error());
        }
        auto at = optional_arg(call, "popup", "at");
        if (!at) {
            return failure(at.error());
        }
        std::optional<std::pair<double, double>> position;
        if (*at) {
            const json& point = **at;
            if (!point.is_object() || !point.contains("x") || !point.contains("y") ||
                !point["x"].is_number() || !point["y"].is_number()) {
                return failure(
                    invalid_args("popup", "at", "invalid type: expected a map with numbers x and y"));
            }
            position = std::pair{point["x"].get<double>(), point["y"].get<double>()};
        }
        auto shown = s.menus.popup(*menu, window->value_or(call.window_label), position, s.activation());
        if (!shown) {
            return failure(shown.error());
        }
        return json(nullptr);
    });
    add("set_as_window_menu", [](MenuState& s, const CommandCall& call) -> CommandResult {
        auto menu = s.container(call, "set_as_window_menu");
        if (!menu) {
            return failure(menu.error());
        }
        auto window = optional_string_arg(call, "set_as_window_menu", "window");
        if (!window) {
            return failure(window.error());
        }
        auto shown = s.menus.set_window_menu(window->value_or(call.window_label), *menu, s.activation());
        if (!shown) {
            return failure(shown.error());
        }
        return json(nullptr);
    });
    add("set_as_app_menu", [](MenuState& s, const CommandCall& call) -> CommandResult {
        auto menu = s.container(call, "set_as_app_menu");
        if (!menu) {
            return failure(menu.error());
        }
        auto shown = s.menus.set_app_menu(*menu, s.activation());
        if (!shown) {
            return failure(shown.error());
        }
        return json(nullptr);
    });
    group.add(
        "set_as_windows_menu_for_nsapp",
        unsupported_command("set_as_windows_menu_for_nsapp", "only macOS keeps a Windows menu of its own"));
    group.add("set_as_help_menu_for_nsapp",
              unsupported_command("set_as_help_menu_for_nsapp", "only macOS keeps a Help menu of its own"));
    return group;
}

} // namespace tolvarin
