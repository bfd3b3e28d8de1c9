#include "bridge/page_echo.h"
#include "bridge/read_args.h"
#include "commands/menu/menu_state.h"

namespace tolvarin {
namespace {

using nlohmann::json;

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

} // namespace

void add_menu_building_commands(MenuCommands& commands) {
    commands.add("new", [](MenuState& s, const CommandCall& call) -> CommandResult {
        auto node = new_node(s, call);
        if (!node) {
            return failure(node.error());
        }
        return json{{"rid", (*node)->rid}, {"id", (*node)->id}};
    });
    commands.add("create_default", [](MenuState& s, const CommandCall&) -> CommandResult {
        const auto menu = default_menu(*s.resources);
        return json{{"rid", menu->rid}, {"id", menu->id}};
    });
}

} // namespace tolvarin
