#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tolvarin {

// A catalogue entry that names several commands of its group at once: a permission that allows them, or a
// set whose members are their `allow-` permissions followed by `then` (a scope permission), when given.
struct CommandList {
    enum class Kind { permission, set };

    std::string_view identifier;
    Kind kind;
    std::span<const std::string_view> commands;
    std::string_view then = {};
};

// The commands of one group as the catalogue names them, split by whether the compiled-in access list grants
// them. Every command name the shell knows is written here once: the catalogue's command permissions, default
// sets and command lists, the access list's keys, and the check that holds the registered command groups to
// this table (commands/shell_groups.h) all derive from it.
struct CommandTableGroup {
    std::string_view group;                     // the catalogue's name: "core:window", "fs", "opener"
    std::span<const std::string_view> granted;  // in the order of the group's default set
    std::span<const std::string_view> withheld; // in alphabetical order
    // Granted commands the shell has no handler for: a call passes the access check and is then answered as
    // not found. fs grants open and write with write_file through one permission, yet serves write_file
    // alone.
    std::span<const std::string_view> unserved = {};
    // False for a group the shell registers nothing for: its granted calls are answered as a missing plugin.
    bool registered = true;
    std::span<const CommandList> lists = {};
};

// Every group but `core` itself (which has no commands): the built-in groups in the order of `core`'s default
// set, then fs and opener.
std::span<const CommandTableGroup> command_table();

// The group's entry, or nullptr.
const CommandTableGroup* command_table_group(std::string_view group);

// The name the bridge knows a catalogue group by: without a leading "core:" ("core:window" is "window").
std::string_view bridge_group_name(std::string_view group);

// The bridge key of a group's command: "plugin:" + bridge_group_name(group) + "|" + command.
std::string permission_command_key(std::string_view group, std::string_view command);

// The addresses the opener may hand to the desktop, as "url" scope patterns in stored order: e-mail and
// telephone links and any http or https address.
std::span<const std::string_view> opener_url_patterns();

} // namespace tolvarin
