#pragma once

#include "acl/command_table.h"
#include "bridge/channel_store.h"
#include "bridge/command_group_store.h"
#include "commands/builtin_groups.h"
#include "commands/opener/desktop_services.h"
#include "commands/path/folder_resolver.h"
#include "commands/path/known_folders.h"

#include <expected>
#include <memory>
#include <span>
#include <string>

namespace tolvarin {

// Everything the shell's command groups answer from and act through.
struct ShellGroupHosts {
    BuiltinGroupHosts builtin;
    std::shared_ptr<DesktopServices> desktop;
    std::shared_ptr<const FolderResolver> folders;
    // The folders as last taken, for what is judged on the main thread; kept up to date by the platform.
    std::shared_ptr<const KnownFolders> known_folders;
    std::shared_ptr<ChannelStore> channel;
};

// Registers every command group of the shell, in the order their page scripts run: the application's own
// (`opener`, `fs`), the built-in ones (register_builtin_groups) and the bridge's channel; then holds them to
// the command table (check_command_groups). Start-up stops on the text of the first failure.
std::expected<void, std::string> register_shell_groups(CommandGroupStore& store,
                                                       const ShellGroupHosts& hosts);

// Whether the store answers exactly what `table` says: each group the table has the shell register is there
// and nothing else is (the bridge's own channel group aside); in each, every granted command that is not
// unserved has a handler, and no other command has one, withheld ones included. Otherwise one line per
// difference.
std::expected<void, std::string> check_command_groups(const CommandGroupStore& store,
                                                      std::span<const CommandTableGroup> table);

} // namespace tolvarin
