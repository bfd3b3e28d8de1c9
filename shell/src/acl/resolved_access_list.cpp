/*
 * Builds the compiled-in access list from the command table. Each granted command of every group
 * becomes one allowed entry under its bridge key, and fs entries are tied to the Downloads scope.
 * That scope allows the folder and everything beneath it, and the opener's global scope holds the
 * table's URL patterns.
 */
#include "acl/access_list.h"
#include "acl/command_table.h"

#include <string>

namespace tolvarin {

ResolvedAccessList build_resolved_access_list() {
    ResolvedAccessList list;
    for (const CommandTableGroup& group : command_table()) {
        // The file-system grants reach the Downloads folder only; no other group's commands take a path.
        const std::optional<std::uint64_t> scope_id =
            group.group == "fs" ? std::optional<std::uint64_t>(DOWNLOADS_SCOPE) : std::nullopt;
        for (const std::string_view command : group.granted) {
            const AccessEntry entry{CallOrigin{}, {"main"}, {}, scope_id};
            list.allowed_commands.emplace(permission_command_key(group.group, command),
                                          std::vector<AccessEntry>{entry});
        }
    }

    list.command_scopes.emplace(DOWNLOADS_SCOPE,
                                ScopeSet{{{"path", "$DOWNLOAD"}, {"path", "$DOWNLOAD/**/*"}}, {}});
    ScopeSet opener;
    for (const std::string_view pattern : opener_url_patterns()) {
        opener.allowed.push_back({"url", std::string(pattern)});
    }
    list.global_scopes.emplace("opener", std::move(opener));
    list.check_own_commands = false;
    return list;
}

} // namespace tolvarin
