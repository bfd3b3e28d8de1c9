#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tolvarin {

// The commands of one group as the catalogue names them, split by whether the compiled-in access list grants
// them. Everything that lists commands by name derives from this table: the catalogue's command permissions
// and default sets, and the access list's keys.
struct CommandTableGroup {
    std::string_view group;                     // the catalogue's name: "core:window", "fs", "opener"
    std::span<const std::string_view> granted;  // in the order of the group's default set
    std::span<const std::string_view> withheld; // in alphabetical order
};

// Every group in the catalogue's order, `core` itself (which has no commands) left out.
std::span<const CommandTableGroup> command_table();

// The group's entry, or nullptr.
const CommandTableGroup* command_table_group(std::string_view group);

// The bridge key of a group's command: "plugin:" + group without a leading "core:" + "|" + command.
std::string permission_command_key(std::string_view group, std::string_view command);

} // namespace tolvarin
