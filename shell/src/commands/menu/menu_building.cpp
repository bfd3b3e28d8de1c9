/*
 * Reads the arguments of the menu `new` command into a MenuNode, and builds a default menu of Edit
 * and Window submenus. Small reader types each give a static read that read_args uses to turn one
 * argument into a checked value or a refusal naming the command and argument. new_node reads kind
 * and common options first, then the kind's own options from the options map, then the handler,
 * child entries and id, so a page sees refusals in that order. A node is put into the shared
 * ResourceTable only after its arguments are read, and its id defaults to the table's number for
 * it; both commands answer with rid and id.
 */
#include "bridge/page_echo.h"
#include "bridge/read_args.h"
#include "commands/menu/menu_state.h"

namespace tolvarin {
namespace {

using nlohmann::json;

// A menu kind by its name.
struct MenuKindArg {
    // Only the value before read fills it; every read result carries a kind that
    // menu_kind_from_name gave.
    MenuKind kind = MenuKind::item;

    // A non-string fails with string_arg's error; a string that names no kind is refused with the
    // name echoed as JSON.
    static std::expected<MenuKindArg, std::string> read(const CommandCall& call, std::string_view command,
                                                        std::string_view argument) {
        auto name = string_arg(call, command, argument);
        if (!name) {
            return std::unexpected(std::move(name.error()));
        }
        const auto kind = menu_kind_from_name(*name);
        if (!kind) {
            return std::unexpected(
                invalid_args(command, argument, "unknown menu kind " + echo_json(json(*name))));
        }
        return MenuKindArg{*kind};
    }
};

// An entry's on/off option, `fallback` when it is absent or null.
template <bool fallback> struct MenuFlag {
    bool on = fallback;

    static std::expected<MenuFlag, std::string> read(const CommandCall& call, std::string_view command,
                                                     std::string_view argument) {
        auto value = optional_arg(call, command, argument);
        if (!value) {
            return std::unexpected(std::move(value.error()));
        }
        // An absent or null option yields the fallback, so `enabled` defaults on and `checked`
        // off.
        if (!*value) {
            return MenuFlag{};
        }
        // No conversion is done: 0, 1 or "true" are refused.
        if (!(*value)->is_boolean()) {
            return std::unexpected(invalid_args(command, argument, "invalid type: expected a boolean"));
        }
        return MenuFlag{(*value)->get<bool>()};
    }
};

// The desktop entry a predefined entry performs; it must be one the desktop has.
struct PredefinedItem {
    std::string name;
    std::string_view text;

    static std::expected<PredefinedItem, std::string> read(const CommandCall& call, std::string_view command,
                                                           std::string_view argument) {
        auto name = optional_string_arg(call, command, argument);
        if (!name) {
            return std::unexpected(std::move(name.error()));
        }
        // A missing or null item name gets the same refusal as an unknown one.
        const auto text = name->has_value() ? predefined_text(**name) : std::nullopt;
        if (!text) {
            return std::unexpected(invalid_args(command, argument, "unknown predefined menu entry"));
        }
        return PredefinedItem{std::move(**name), *text};
    }
};

// The options map of a new entry, with the options every kind has. The others are read from `map` by
// kind, after these and in the order a page is told of them.
struct EntryOptions {
    // The options map as the payload of a call carrying the outer call's key, kept so the kind's
    // own options can later be read with read_arg.
    CommandCall map;
    std::optional<std::string> text;
    std::optional<std::string> accelerator;
    MenuFlag<true> enabled;
    MenuFlag<false> checked;

    // Relies on read having stored a JSON object as the payload.
    bool has(const char* name) const { return std::get<json>(map.payload).contains(name); }

    static std::expected<EntryOptions, std::string> read(const CommandCall& call, std::string_view command,
                                                         std::string_view argument) {
        auto value = optional_arg(call, command, argument);
        if (!value) {
            return std::unexpected(std::move(value.error()));
        }
        // The options are read as the call's own, so their refusals name its command.
        CommandCall map;
        map.key = call.key;
        // Absent or null options become an empty object, so each option takes its default.
        map.payload = value->value_or(json::object());
        if (!std::get<json>(map.payload).is_object()) {
            return std::unexpected(invalid_args(command, argument, "invalid type: expected a map"));
        }
        auto options = read_args<EntryOptions>(
            map, arg("text", &EntryOptions::text), arg("accelerator", &EntryOptions::accelerator),
            arg("enabled", &EntryOptions::enabled), arg("checked", &EntryOptions::checked));
        // read_args builds EntryOptions with an empty map, so the read map is put in only once the
        // options passed.
        if (options) {
            options->map = std::move(map);
        }
        return options;
    }
};

std::expected<std::shared_ptr<MenuNode>, std::string> new_node(MenuState& state, const CommandCall& call) {
    struct Args {
        MenuKindArg kind;
        EntryOptions options;
    };
    const auto args = read_args<Args>(call, arg("kind", &Args::kind), arg("options", &Args::options));
    if (!args) {
        return std::unexpected(args.error());
    }
    const MenuKind kind = args->kind.kind;
    const EntryOptions& options = args->options;
    auto node = std::make_shared<MenuNode>();
    node->kind = kind;
    node->webview_label = call.webview_label;
    node->text = options.text.value_or("");
    node->accelerator = options.accelerator;
    node->enabled = options.enabled.on;
    // A checked flag is kept only for a check entry; e.g. an item given checked: true stores
    // false.
    node->checked = kind == MenuKind::check && options.checked.on;

    if (kind == MenuKind::predefined) {
        const auto item = read_arg<PredefinedItem>(options.map, "item");
        if (!item) {
            return std::unexpected(item.error());
        }
        node->predefined = item->name;
        // A predefined entry shows the desktop's text for it unless the options give text of their
        // own.
        node->text = options.text.value_or(std::string(item->text));
    }
    if (kind == MenuKind::icon) {
        const auto rid = read_arg<std::optional<std::uint32_t>>(options.map, "icon");
        if (!rid) {
            return std::unexpected(rid.error());
        }
        // An absent or null icon leaves the entry without one; a given id must name an image in
        // the table.
        if (*rid) {
            node->icon = state.resources->get<const RgbaImage>(**rid);
            if (!node->icon) {
                return std::unexpected("no image has the resource id " + std::to_string(**rid));
            }
        }
    }
    // The handler sits beside the options but is refused after the options of the kind and before the
    // entries and the id.
    const auto handler = read_arg<std::optional<std::uint32_t>>(call, "handler");
    if (!handler) {
        return std::unexpected(handler.error());
    }
    node->handler = *handler;
    // Only containers read child entries; any other kind that lists `items` is refused, even an
    // empty list.
    if (is_container(*node)) {
        auto items = state.entries(options.map, *node);
        if (!items) {
            return std::unexpected(items.error());
        }
        node->items = std::move(*items);
    } else if (options.has("items")) {
        return std::unexpected(
            invalid_args(command_name_of(call), "items", "only a menu or submenu holds entries"));
    }
    const auto id = read_arg<std::optional<std::string>>(options.map, "id");
    if (!id) {
        return std::unexpected(id.error());
    }
    // The node goes into the table only after the handler, entries and id are read; the id
    // defaults to its number as text, e.g. 7 gives "7".
    const std::uint32_t rid = state.resources->add(node);
    node->id = id->value_or(std::to_string(rid));
    return node;
}

// Each node is added to the table as it is made, so each has a resource number and an id equal to
// that number as text; a submenu is numbered before its entries.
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
        // The result of predefined_text is used unchecked, so each name listed below must be one
        // it knows.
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
    // The top menu has no text; it holds the two submenus in order, Edit then Window.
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
