#pragma once

#include "acl/access_list.h"
#include "acl/command_table.h"

#include <cstdint>
#include <expected>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvarin {

struct Permission {
    std::string identifier;
    std::optional<std::string> description;
    std::vector<std::string> allowed_commands;
    std::vector<std::string> denied_commands;
    std::optional<std::vector<ScopeEntry>> allowed_scope;
    std::optional<std::vector<ScopeEntry>> denied_scope;
    std::optional<std::vector<std::string>> platforms; // "linux", "windows"; absent: every platform
    std::optional<std::uint32_t> version;
};

// Members name a permission or a set: a plain identifier within the same group, or a qualified reference
// "group:identifier" split at the last colon ("core:app:default").
struct PermissionSet {
    std::string identifier;
    std::string description;
    std::vector<std::string> members;
};

struct GroupManifest {
    std::optional<PermissionSet> default_set;
    std::map<std::string, Permission, std::less<>> permissions;
    std::map<std::string, PermissionSet, std::less<>> permission_sets;
    std::optional<nlohmann::json> global_scope_schema;
};

// The vocabulary the access list was derived from: every command group's permissions, sets and default set,
// groups ordered by name. Access decisions never consult it.
struct PermissionCatalogue {
    std::map<std::string, GroupManifest, std::less<>> groups;

    const GroupManifest* group(std::string_view name) const;
};

// The compiled-in catalogue: `core`, the nine built-in `core:*` groups, `fs` and `opener`.
PermissionCatalogue build_permission_catalogue();

// A permission reached by expanding a reference, with the group it belongs to.
struct ExpandedPermission {
    std::string group;
    const Permission* permission = nullptr;
};

// Expands a reference made within `group`: "default" is the group's default set, a set expands to its
// members in order, a permission stands for itself. Fails with a text naming an unknown reference or a set
// that contains itself.
std::expected<std::vector<ExpandedPermission>, std::string>
expand_permission_reference(const PermissionCatalogue& catalogue, std::string_view group,
                            std::string_view reference);

} // namespace tolvarin
