/*
 * Registers the shell's command groups into a store, then holds the store against the static
 * command table. register_shell_groups adds opener and fs, then the built-in groups with the path
 * group passed in, then the channel group. It stops at the first duplicate name.
 * check_command_groups walks every table row and every stored group and gathers all mismatches
 * into one multi-line text instead of stopping at the first.
 */
#include "commands/shell_groups.h"

#include "bridge/bridge_protocol.h"
#include "commands/local_command_groups.h"
#include "commands/opener/opener_group.h"
#include "commands/path/path_group.h"

#include <algorithm>

namespace tolvarin {
namespace {

bool lists(std::span<const std::string_view> names, std::string_view name) {
    return std::ranges::find(names, name) != names.end();
}

// The name is copied before the group is moved into the store, so the error text never reads the
// moved-from group.
std::expected<void, std::string> add_group(CommandGroupStore& store, CommandGroup group) {
    const std::string name = group.name();
    if (!store.add(std::move(group))) {
        return std::unexpected("the command group " + name + " is registered twice");
    }
    return {};
}

} // namespace

std::expected<void, std::string> register_shell_groups(CommandGroupStore& store,
                                                       const ShellGroupHosts& hosts) {
    // The application's own groups come first, so their page scripts run before the built-in groups'.
    auto added = add_group(store, make_opener_group(hosts.builtin.runner, hosts.desktop));
    // fs is added only when opener succeeded, so the text returned is that of the first duplicate.
    if (added) {
        added = add_group(store, make_fs_group(hosts.builtin.runner, hosts.folders, hosts.known_folders));
    }
    if (!added) {
        return added;
    }
    if (!register_builtin_groups(store, make_path_group(hosts.folders, hosts.builtin.runner),
                                 hosts.builtin)) {
        return std::unexpected(std::string("a built-in command group is registered twice"));
    }
    if (!register_channel_group(store, hosts.channel)) {
        return std::unexpected(std::string("the channel command group is registered twice"));
    }
    // Runs last, once every group including channel is in the store, so the check sees all of
    // them.
    return check_command_groups(store, command_table());
}

std::expected<void, std::string> check_command_groups(const CommandGroupStore& store,
                                                      std::span<const CommandTableGroup> table) {
    std::vector<std::string> faults;
    for (const CommandTableGroup& rows : table) {
        const std::string_view name = bridge_group_name(rows.group);
        const auto group = store.find(name);
        // A row marked unregistered must find no group of that name; its commands are not
        // inspected.
        if (!rows.registered) {
            if (group) {
                faults.push_back("the command group " + std::string(name) +
                                 " is registered, but the command table has the shell register none");
            }
            continue;
        }
        // Each granted command is classed by whether the row lists it as unserved. Served ones
        // need a handler and unserved ones must have none. E.g. granted {a, b}, unserved {b},
        // handlers {a, b} gives one fault, for b.
        for (const std::string_view command : rows.granted) {
            const bool served = !lists(rows.unserved, command);
            const bool handled = group && group->find(command) != nullptr;
            if (served && !handled) {
                faults.push_back(permission_command_key(rows.group, command) +
                                 " is granted but has no handler");
            } else if (!served && handled) {
                faults.push_back(permission_command_key(rows.group, command) +
                                 " has a handler, but the command table lists it as unserved");
            }
        }
        if (!group) {
            continue;
        }
        // The reverse pass catches handlers the table does not grant. Withheld is tested first, so
        // a command both withheld and granted is reported as withheld.
        for (const std::string& command : group->command_names()) {
            if (lists(rows.withheld, std::string_view(command))) {
                faults.push_back(permission_command_key(rows.group, command) +
                                 " has a handler, but the command table withholds it");
            } else if (!lists(rows.granted, std::string_view(command))) {
                faults.push_back(permission_command_key(rows.group, command) +
                                 " has a handler, but no row in the command table");
            }
        }
    }
    // Every stored group must also have a row in the table, with the channel group exempt.
    for (const std::string& name : store.group_names()) {
        const bool listed = std::ranges::any_of(
            table, [&](const CommandTableGroup& rows) { return bridge_group_name(rows.group) == name; });
        if (!listed && name != channel_group) {
            faults.push_back("the command group " + name + " has no rows in the command table");
        }
    }
    if (faults.empty()) {
        return {};
    }
    // One heading, then each fault on its own line indented by two spaces.
    std::string text = "the command groups differ from the command table:";
    for (const std::string& fault : faults) {
        text += "\n  " + fault;
    }
    return std::unexpected(std::move(text));
}

} // namespace tolvarin
