/*
 * Registers the commands that put a menu on screen: a context menu over a window, the menu bar of
 * one window, or the app menu. Each resolves the menu or submenu from `rid`, reads the window and
 * position, and hands the node to the MenuHost together with MenuState's activation callback. A
 * later click then flips check entries and reaches the page's handler. The two macOS-only commands
 * go straight onto the group and always answer that they are unsupported.
 */
#include "bridge/read_args.h"
#include "commands/menu/menu_state.h"
#include "commands/unsupported_command.h"

namespace tolvarin {
using nlohmann::json;

namespace {

// Where on the window a menu pops up.
struct MenuPoint {
    double x = 0;
    double y = 0;

    // Reads one argument as a point. It refuses an absent value, a non-map, and a map whose x or y
    // is missing or not a number. So {x: 10, y: "5"} fails, while {x: 10, y: 5.5} gives (10, 5.5).
    static std::expected<MenuPoint, std::string> read(const CommandCall& call, std::string_view command,
                                                      std::string_view argument) {
        auto value = optional_arg(call, command, argument);
        if (!value) {
            return std::unexpected(std::move(value.error()));
        }
        const auto is_number = [&](const char* axis) {
            return (*value)->is_object() && (*value)->contains(axis) && (**value)[axis].is_number();
        };
        if (!*value || !is_number("x") || !is_number("y")) {
            return std::unexpected(
                invalid_args(command, argument, "invalid type: expected a map with numbers x and y"));
        }
        return MenuPoint{(**value)["x"].get<double>(), (**value)["y"].get<double>()};
    }
};

} // namespace

void add_menu_showing_commands(MenuCommands& commands) {
    commands.add("popup", [](MenuState& s, const CommandCall& call) -> CommandResult {
        auto menu = s.container(call);
        if (!menu) {
            return failure(menu.error());
        }
        struct Args {
            std::optional<std::string> window;
            std::optional<MenuPoint> at;
        };
        const auto args = read_args<Args>(call, arg("window", &Args::window), arg("at", &Args::at));
        if (!args) {
            return failure(args.error());
        }
        std::optional<std::pair<double, double>> position;
        // Without `at` the position stays empty, which the host takes to mean at the pointer.
        if (args->at) {
            position = std::pair{args->at->x, args->at->y};
        }
        // Without `window`, the menu pops up over the window that sent the call. Showing a menu
        // changes no entry, so no rebuild is requested.
        auto shown = s.menus.popup(*menu, args->window.value_or(call.window_label), position, s.activation());
        if (!shown) {
            return failure(shown.error());
        }
        return json(nullptr);
    });
    commands.add("set_as_window_menu", [](MenuState& s, const CommandCall& call) -> CommandResult {
        auto menu = s.container(call);
        if (!menu) {
            return failure(menu.error());
        }
        struct Args {
            std::optional<std::string> window;
        };
        const auto args = read_args<Args>(call, arg("window", &Args::window));
        if (!args) {
            return failure(args.error());
        }
        // As with popup, the target window defaults to the caller's own.
        auto shown = s.menus.set_window_menu(args->window.value_or(call.window_label), *menu, s.activation());
        if (!shown) {
            return failure(shown.error());
        }
        return json(nullptr);
    });
    commands.add("set_as_app_menu", [](MenuState& s, const CommandCall& call) -> CommandResult {
        auto menu = s.container(call);
        if (!menu) {
            return failure(menu.error());
        }
        auto shown = s.menus.set_app_menu(*menu, s.activation());
        if (!shown) {
            return failure(shown.error());
        }
        return json(nullptr);
    });
    // Added through the group directly, not MenuCommands, since these never touch the menu state.
    commands.group().add("set_as_windows_menu_for_nsapp",
                         unsupported_command("only macOS keeps a Windows menu of its own"));
    commands.group().add("set_as_help_menu_for_nsapp",
                         unsupported_command("only macOS keeps a Help menu of its own"));
}

} // namespace tolvarin
