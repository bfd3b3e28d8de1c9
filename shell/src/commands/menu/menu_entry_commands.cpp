/*
 * Registers the commands that read or set one property of an existing menu entry. entry_command
 * wraps every body: it finds the entry named by the call through MenuState::node and refuses a
 * kind that lacks the property, naming kind and property. It registers the command with change
 * when it alters the entry and with add otherwise. setter builds the changing commands that copy
 * one typed argument into a MenuNode member; set_icon is written out because it must look the
 * image up and lets null clear it.
 */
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
        // The kind check comes before the body, so a wrong-kind entry is refused before its
        // arguments are read.
        MenuCommand command = [applies = std::move(applies), property = std::move(property),
                               body = std::move(body)](MenuState& s,
                                                       const CommandCall& call) -> CommandResult {
            auto entry = s.node(call);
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
    // Which kinds have which property: a menu has none of these, a predefined entry has text only,
    // and only a check entry has a checked state.
    const auto has_text = [](MenuKind kind) { return kind != MenuKind::menu; };
    const auto has_state = [](MenuKind kind) {
        return kind != MenuKind::menu && kind != MenuKind::predefined;
    };
    const auto is_check = [](MenuKind kind) { return kind == MenuKind::check; };
    const auto has_accelerator = [](MenuKind kind) {
        return kind == MenuKind::item || kind == MenuKind::check || kind == MenuKind::icon;
    };
    const auto is_icon = [](MenuKind kind) { return kind == MenuKind::icon; };

    // A command that sets one property of an entry from the argument of the same type.
    const auto setter = [&]<typename Value>(std::string name, std::function<bool(MenuKind)> applies,
                                            std::string property, std::string_view argument,
                                            Value MenuNode::*member) {
        // Value comes from the member pointer, so e.g. set_enabled reads `enabled` as the type of
        // MenuNode::enabled and a value of another type is refused by read_args.
        entry_command(
            std::move(name), std::move(applies), std::move(property),
            [argument, member](MenuNode& n, const CommandCall& call) -> CommandResult {
                struct Args {
                    Value value;
                };
                auto args = read_args<Args>(call, arg(argument, &Args::value));
                if (!args) {
                    return failure(args.error());
                }
                // The argument is moved into the entry and the command answers null; a refused
                // argument leaves the entry as it was.
                n.*member = std::move(args->value);
                return json(nullptr);
            },
            true);
    };

    entry_command(
        "text", has_text, "text",
        [](MenuNode& n, const CommandCall&) -> CommandResult { return json(n.text); }, false);
    setter("set_text", has_text, "text", "text", &MenuNode::text);
    entry_command(
        "is_enabled", has_state, "enabled state",
        [](MenuNode& n, const CommandCall&) -> CommandResult { return json(n.enabled); }, false);
    setter("set_enabled", has_state, "enabled state", "enabled", &MenuNode::enabled);
    entry_command(
        "is_checked", is_check, "checked state",
        [](MenuNode& n, const CommandCall&) -> CommandResult { return json(n.checked); }, false);
    setter("set_checked", is_check, "checked state", "checked", &MenuNode::checked);
    setter("set_accelerator", has_accelerator, "accelerator", "accelerator", &MenuNode::accelerator);
    // A raw pointer taken once when the commands are registered; the table must outlive these
    // commands.
    const ResourceTable* table = commands.state().resources.get();
    entry_command(
        "set_icon", is_icon, "icon",
        [table](MenuNode& n, const CommandCall& call) -> CommandResult {
            struct Args {
                std::optional<std::uint32_t> icon;
            };
            const auto args = read_args<Args>(call, arg("icon", &Args::icon));
            if (!args) {
                return failure(args.error());
            }
            // An absent or null icon clears the entry's icon.
            if (!args->icon) {
                n.icon = nullptr;
                return json(nullptr);
            }
            auto image = table->get<const RgbaImage>(*args->icon);
            // An id with no image fails and leaves the current icon in place.
            if (!image) {
                return failure("no image has the resource id " + std::to_string(*args->icon));
            }
            n.icon = std::move(image);
            return json(nullptr);
        },
        true);
}

} // namespace tolvarin
