/*
 * Tests the built permission catalogue: its groups and counts, the naming rule for core groups,
 * the expansion of permission references through sets, and that expanding three references
 * reproduces build_resolved_access_list exactly. The catalogue is built once and shared through a
 * function-local static. expand_permission_reference returns either the flat list of group and
 * permission pairs in member order or an error text.
 */
#include "permissions/permission_catalogue.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace tolvarin {
namespace {

const PermissionCatalogue& catalogue() {
    // A function-local static is built once, on first use, and then shared by every test.
    static const PermissionCatalogue built = build_permission_catalogue();
    return built;
}

// Formats each entry as group:identifier, the form the expansion cases list.
std::vector<std::string> identifiers(const std::vector<ExpandedPermission>& permissions) {
    std::vector<std::string> names;
    for (const auto& expanded : permissions) {
        names.push_back(expanded.group + ":" + expanded.permission->identifier);
    }
    return names;
}

TEST(PermissionCatalogue, HoldsItsGroupsInNameOrderWithTheStatedCounts) {
    std::vector<std::string> names;
    std::size_t permissions = 0;
    std::size_t sets = 0;
    std::size_t default_members = 0;
    // Groups come in name order, so "core" sorts before "core:app". Every group must have a set
    // called "default" and no global scope schema.
    for (const auto& [name, group] : catalogue().groups) {
        names.push_back(name);
        permissions += group.permissions.size();
        sets += group.permission_sets.size();
        ASSERT_TRUE(group.default_set) << name;
        EXPECT_EQ(group.default_set->identifier, "default");
        default_members += group.default_set->members.size();
        EXPECT_FALSE(group.global_scope_schema) << name;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"core", "core:app", "core:event", "core:image", "core:menu",
                                               "core:path", "core:resources", "core:tray", "core:webview",
                                               "core:window", "fs", "opener"}));
    EXPECT_EQ(permissions, 473U);
    EXPECT_EQ(sets, 155U);
    EXPECT_EQ(default_members, 107U);
    EXPECT_EQ(catalogue().group("fs")->permissions.size(), 136U);
    EXPECT_EQ(catalogue().group("opener")->permissions.size(), 7U);
    EXPECT_EQ(catalogue().group("core:window")->permissions.size(), 158U);
}

TEST(PermissionCatalogue, CoreGroupsFollowTheNamingRuleAndCarryNoDescriptions) {
    for (const auto& [name, group] : catalogue().groups) {
        for (const auto& [id, permission] : group.permissions) {
            EXPECT_EQ(id, permission.identifier);
            EXPECT_FALSE(permission.description) << name << ":" << id;
            EXPECT_FALSE(permission.version) << name << ":" << id;
            // Groups outside core are only checked for missing descriptions and versions.
            if (!name.starts_with("core:")) {
                continue;
            }
            // For core groups the identifier gives the one command: "allow-close" strips the
            // 6-character prefix to "close"; "deny-" is 5 characters, and dashes become
            // underscores.
            const bool allow = id.starts_with("allow-");
            ASSERT_TRUE(allow || id.starts_with("deny-")) << id;
            std::string command = id.substr(allow ? 6 : 5);
            std::ranges::replace(command, '-', '_');
            EXPECT_EQ(allow ? permission.allowed_commands : permission.denied_commands,
                      std::vector<std::string>{command});
            EXPECT_TRUE((allow ? permission.denied_commands : permission.allowed_commands).empty());
            EXPECT_FALSE(permission.allowed_scope || permission.denied_scope || permission.platforms);
        }
        for (const auto& [id, set] : group.permission_sets) {
            EXPECT_EQ(set.description, "") << id;
        }
        EXPECT_EQ(group.default_set->description, "");
    }
}

struct ExpansionCase {
    const char* group;
    const char* reference;
    std::vector<std::string> permissions;
};

// Lets gtest print a failing parameter as reference and group.
void PrintTo(const ExpansionCase& c, std::ostream* out) {
    *out << c.reference << " within " << c.group;
}

class Expansion : public testing::TestWithParam<ExpansionCase> {};

TEST_P(Expansion, FollowsSetsInMemberOrder) {
    const ExpansionCase& c = GetParam();
    // The reference may name another group, as "core:resources:default" does from "core".
    const auto expanded = expand_permission_reference(catalogue(), c.group, c.reference);
    ASSERT_TRUE(expanded) << expanded.error();
    EXPECT_EQ(identifiers(*expanded), c.permissions);
}

// A plain permission expands to itself. A set expands to its members in member order, and sets may
// reach into other groups.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, Expansion,
    testing::Values(
        ExpansionCase{"fs", "allow-write-file", {"fs:allow-write-file"}},
        ExpansionCase{"fs", "read-all", {"fs:read-all"}},
        ExpansionCase{"fs",
                      "write-all",
                      {"fs:allow-mkdir", "fs:allow-create", "fs:allow-copy-file", "fs:allow-remove",
                       "fs:allow-rename", "fs:allow-truncate", "fs:allow-ftruncate", "fs:allow-write",
                       "fs:allow-write-file", "fs:allow-write-text-file"}},
        ExpansionCase{"fs", "deny-default", {"fs:deny-webview-data-linux", "fs:deny-webview-data-windows"}},
        ExpansionCase{"fs", "allow-download-meta", {"fs:read-meta", "fs:scope-download-index"}},
        ExpansionCase{"core", "core:resources:default", {"core:resources:allow-close"}},
        ExpansionCase{
            "opener",
            "default",
            {"opener:allow-open-url", "opener:allow-reveal-item-in-dir", "opener:allow-default-urls"}}));

TEST(Expansion, SpecialPermissionsCarryTheirCommandsScopesAndPlatforms) {
    const GroupManifest& fs = *catalogue().group("fs");
    // One permission may allow several commands.
    EXPECT_EQ(fs.permissions.at("allow-write-file").allowed_commands,
              (std::vector<std::string>{"write_file", "open", "write"}));
    EXPECT_EQ(fs.permissions.at("allow-read-text-file-lines").allowed_commands,
              (std::vector<std::string>{"read_text_file_lines", "read_text_file_lines_next"}));
    EXPECT_EQ(fs.permissions.at("read-all").allowed_commands.size(), 14U);
    const Permission& windows_data = fs.permissions.at("deny-webview-data-windows");
    EXPECT_EQ(windows_data.platforms, std::vector<std::string>{"windows"});
    EXPECT_EQ(windows_data.denied_scope, (std::vector<ScopeEntry>{{"path", "$APPLOCALDATA/EBWebView/**"}}));
    EXPECT_EQ(fs.permissions.at("deny-webview-data-linux").denied_scope->size(), 9U);
    EXPECT_EQ(fs.permissions.at("scope-app").allowed_scope->size(), 10U);
    EXPECT_EQ(fs.permissions.at("scope-app-index").allowed_scope->size(), 5U);
    EXPECT_EQ(fs.permissions.at("scope-download-recursive").allowed_scope,
              (std::vector<ScopeEntry>{{"path", "$DOWNLOAD"}, {"path", "$DOWNLOAD/**"}}));
    // The scope is absent, not empty.
    EXPECT_FALSE(fs.permissions.at("scope").allowed_scope);
}

TEST(Expansion, RefusesUnknownReferencesAndSetsThatContainThemselves) {
    EXPECT_FALSE(expand_permission_reference(catalogue(), "fs", "allow-teleport"));
    // Both an unknown permission and an unknown group are refused.
    EXPECT_FALSE(expand_permission_reference(catalogue(), "fs", "nowhere:default"));

    PermissionCatalogue looping;
    GroupManifest group;
    group.permission_sets.emplace("a", PermissionSet{"a", "", {"b"}});
    // b reaches a again through the group-qualified "x:a", so the loop must be detected across
    // qualified references.
    group.permission_sets.emplace("b", PermissionSet{"b", "", {"x:a"}});
    looping.groups.emplace("x", std::move(group));
    const auto expanded = expand_permission_reference(looping, "x", "a");
    ASSERT_FALSE(expanded);
    EXPECT_NE(expanded.error().find("contains itself"), std::string::npos);
}

// The compiled-in access list is exactly what the catalogue's three entries give for window "main", with the
// fs commands limited to the Downloads scope.
TEST(PermissionCatalogue, YieldsTheCompiledInAccessList) {
    ResolvedAccessList derived;
    std::size_t core_keys = 0;
    for (const auto& [group, reference] : std::vector<std::pair<std::string, std::string>>{
             {"core", "default"}, {"opener", "default"}, {"fs", "allow-write-file"}}) {
        const auto expanded = expand_permission_reference(catalogue(), group, reference);
        ASSERT_TRUE(expanded) << expanded.error();
        for (const auto& [permission_group, permission] : *expanded) {
            // Only fs commands are tied to the Downloads command scope.
            const std::optional<std::uint64_t> scope =
                permission_group == "fs" ? std::optional<std::uint64_t>(DOWNLOADS_SCOPE) : std::nullopt;
            for (const std::string& command : permission->allowed_commands) {
                // Each command key maps to one entry for window "main". Assignment replaces, so a
                // command reached twice keeps one entry.
                derived.allowed_commands[permission_command_key(permission_group, command)] = {
                    AccessEntry{CallOrigin{}, {"main"}, {}, scope}};
                // Counts every allowed command reached from the core reference, including repeats.
                core_keys += group == "core" ? 1 : 0;
            }
            for (const std::string& command : permission->denied_commands) {
                derived.denied_commands[permission_command_key(permission_group, command)] = {
                    AccessEntry{CallOrigin{}, {"main"}, {}, scope}};
            }
            // A permission with no commands but an allowed scope feeds the global scope of its
            // group, without the "core:" prefix; this is how the opener global scope used by the
            // opener test is formed.
            if (permission->allowed_commands.empty() && permission->allowed_scope) {
                const std::string name =
                    permission_group.starts_with("core:") ? permission_group.substr(5) : permission_group;
                auto& global = derived.global_scopes[name];
                for (const ScopeEntry& entry : *permission->allowed_scope) {
                    global.allowed.push_back(entry);
                }
            }
        }
    }
    derived.command_scopes[DOWNLOADS_SCOPE] =
        ScopeSet{{{"path", "$DOWNLOAD"}, {"path", "$DOWNLOAD/**/*"}}, {}};

    EXPECT_EQ(core_keys, 92U);
    // Equality covers every map, so any extra or missing entry fails.
    EXPECT_EQ(derived, build_resolved_access_list());
}

} // namespace
} // namespace tolvarin
