#include "bridge/read_args.h"
#include "commands/menu/menu_state.h"

namespace tolvarin {
using nlohmann::json;

void add_menu_entry_commands(MenuCommands& commands) {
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
            commands.change(std::move(name), std::move(command));
        } else {
            commands.add(std::move(name), std::move(command));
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
            struct Args {
                std::string text;
            };
            auto args = read_args<Args>(call, "set_text", arg("text", &Args::text));
            if (!args) {
                return failure(args.error());
            }
            n.text = std::move(args->text);
            return json(nullptr);
        },
        true);
    entry_command(
        "is_enabled", has_state, "enabled state",
        [](MenuNode& n, const CommandCall&) -> CommandResult { return json(n.enabled); }, false);
    entry_command(
        "set_enabled", has_state, "enabled state",
        [](MenuNode& n, const CommandCall& call) -> CommandResult {
            struct Args {
                bool enabled = false;
            };
            const auto args = read_args<Args>(call, "set_enabled", arg("enabled", &Args::enabled));
            if (!args) {
                return failure(args.error());
            }
            n.enabled = args->enabled;
            return json(nullptr);
        },
        true);
    entry_command(
        "is_checked", is_check, "checked state",
        [](MenuNode& n, const CommandCall&) -> CommandResult { return json(n.checked); }, false);
    entry_command(
        "set_checked", is_check, "checked state",
        [](MenuNode& n, const CommandCall& call) -> CommandResult {
            struct Args {
                bool checked = false;
            };
            const auto args = read_args<Args>(call, "set_checked", arg("checked", &Args::checked));
            if (!args) {
                return failure(args.error());
            }
            n.checked = args->checked;
            return json(nullptr);
        },
        true);
    entry_command(
        "set_accelerator", has_accelerator, "accelerator",
        [](MenuNode& n, const CommandCall& call) -> CommandResult {
            struct Args {
                std::optional<std::string> accelerator;
            };
            auto args = read_args<Args>(call, "set_accelerator", arg("accelerator", &Args::accelerator));
            if (!args) {
                return failure(args.error());
            }
            n.accelerator = std::move(args->accelerator);
            return json(nullptr);
        },
        true);
    const ResourceTable* table = commands.state().resources.get();
    entry_command(
        "set_icon", is_icon, "icon",
        [table](MenuNode& n, const CommandCall& call) -> CommandResult {
            struct Args {
                std::optional<std::uint32_t> icon;
            };
            const auto args = read_args<Args>(call, "set_icon", arg("icon", &Args::icon));
            if (!args) {
                return failure(args.error());
            }
            if (!args->icon) {
                n.icon = nullptr;
                return json(nullptr);
            }
            auto image = table->get<const RgbaImage>(*args->icon);
            if (!image) {
                return failure("no image has the resource id " + std::to_string(*args->icon));
            }
            n.icon = std::move(image);
            return json(nullptr);
        },
        true);
}

} // namespace tolvarin
