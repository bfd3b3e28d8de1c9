#include "bridge/read_args.h"
#include "commands/menu/menu_state.h"
#include "commands/unsupported_command.h"

namespace tolvarin {
using nlohmann::json;

void add_menu_showing_commands(MenuCommands& commands) {
    commands.add("popup", [](MenuState& s, const CommandCall& call) -> CommandResult {
        auto menu = s.container(call, "popup");
        if (!menu) {
            return failure(menu.error());
        }
        struct Args {
            std::optional<std::string> window;
            std::optional<json> at;
        };
        const auto args = read_args<Args>(call, "popup", arg("window", &Args::window), arg("at", &Args::at));
        if (!args) {
            return failure(args.error());
        }
        std::optional<std::pair<double, double>> position;
        if (args->at) {
            const json& point = *args->at;
            if (!point.is_object() || !point.contains("x") || !point.contains("y") ||
                !point["x"].is_number() || !point["y"].is_number()) {
                return failure(
                    invalid_args("popup", "at", "invalid type: expected a map with numbers x and y"));
            }
            position = std::pair{point["x"].get<double>(), point["y"].get<double>()};
        }
        auto shown = s.menus.popup(*menu, args->window.value_or(call.window_label), position, s.activation());
        if (!shown) {
            return failure(shown.error());
        }
        return json(nullptr);
    });
    commands.add("set_as_window_menu", [](MenuState& s, const CommandCall& call) -> CommandResult {
        auto menu = s.container(call, "set_as_window_menu");
        if (!menu) {
            return failure(menu.error());
        }
        struct Args {
            std::optional<std::string> window;
        };
        const auto args = read_args<Args>(call, "set_as_window_menu", arg("window", &Args::window));
        if (!args) {
            return failure(args.error());
        }
        auto shown = s.menus.set_window_menu(args->window.value_or(call.window_label), *menu, s.activation());
        if (!shown) {
            return failure(shown.error());
        }
        return json(nullptr);
    });
    commands.add("set_as_app_menu", [](MenuState& s, const CommandCall& call) -> CommandResult {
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
    commands.group().add(
        "set_as_windows_menu_for_nsapp",
        unsupported_command("set_as_windows_menu_for_nsapp", "only macOS keeps a Windows menu of its own"));
    commands.group().add(
        "set_as_help_menu_for_nsapp",
        unsupported_command("set_as_help_menu_for_nsapp", "only macOS keeps a Help menu of its own"));
}

} // namespace tolvarin
