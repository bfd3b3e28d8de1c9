#pragma once

#include "acl/access_list.h"

#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace tolvarin {

// The scope patterns a granted call may use: the command scopes of its matching grants followed by the
// global scope of its command group, each list in stored order.
struct CommandScopes {
    std::vector<ScopeEntry> allowed;
    std::vector<ScopeEntry> denied;

    bool operator==(const CommandScopes&) const = default;
};

CommandScopes scopes_for_command(const ResolvedAccessList& list, std::string_view group,
                                 std::span<const AccessEntry> granted);

// Absolute folders by the variable that names them in path patterns, e.g. {"$DOWNLOAD",
// "/home/ann/Downloads"}. The caller resolves the folders; a pattern whose variable is missing here matches
// nothing.
using FolderVariables = std::map<std::string, std::string, std::less<>>;

// Whether the file-system scopes allow this absolute path: no denied "path" pattern matches it and an allowed
// one does. "*" stays within one path element, "**" spans whole elements; the folder a variable stands for is
// taken literally. A relative path, or one with a ".." element, is never allowed.
bool is_path_allowed(const CommandScopes& scopes, std::string_view path, const FolderVariables& folders);

// Whether the opener scopes allow this address: no denied "url" pattern matches the whole address and an
// allowed one does ("*" any run of characters).
bool is_url_allowed(const CommandScopes& scopes, std::string_view url);

} // namespace tolvarin
