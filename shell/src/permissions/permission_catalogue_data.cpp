/*
 * Builds the compiled-in permission catalogue from the command table. Each table group gets allow
 * and deny permissions for each of its commands, plus its command lists as permissions or sets.
 * `fs` and `opener` then add their scope permissions and their own default sets, every other group
 * gets a default set of its granted commands, and `core` gets a default set naming each `core:`
 * group's default. Identifiers are only names here: a set's members are resolved later by
 * expand_permission_reference, so a member that names nothing in its group fails only then.
 */
#include "acl/command_table.h"
#include "permissions/permission_catalogue.h"

#include <array>
#include <span>
#include <string_view>

namespace tolvarin {
namespace {

using Names = std::span<const std::string_view>;

// The base directories of the fs scope permissions with the variables their patterns begin with; `app`
// stands for the five application folders together.
struct BaseDirectory {
    std::string_view name;
    std::span<const std::string_view> variables;
};
// `app` lists all five variables, so each of its scope permissions allows every one of the five
// folders at once.
constexpr std::array<std::string_view, 5> app_folders{"$APPCONFIG", "$APPDATA", "$APPLOCALDATA", "$APPCACHE",
                                                      "$APPLOG"};
constexpr std::array<std::string_view, 1> v_appcache{"$APPCACHE"};
constexpr std::array<std::string_view, 1> v_appconfig{"$APPCONFIG"};
constexpr std::array<std::string_view, 1> v_appdata{"$APPDATA"};
constexpr std::array<std::string_view, 1> v_applocaldata{"$APPLOCALDATA"};
constexpr std::array<std::string_view, 1> v_applog{"$APPLOG"};
constexpr std::array<std::string_view, 1> v_audio{"$AUDIO"};
constexpr std::array<std::string_view, 1> v_cache{"$CACHE"};
constexpr std::array<std::string_view, 1> v_config{"$CONFIG"};
constexpr std::array<std::string_view, 1> v_data{"$DATA"};
constexpr std::array<std::string_view, 1> v_desktop{"$DESKTOP"};
constexpr std::array<std::string_view, 1> v_document{"$DOCUMENT"};
constexpr std::array<std::string_view, 1> v_download{"$DOWNLOAD"};
constexpr std::array<std::string_view, 1> v_exe{"$EXE"};
constexpr std::array<std::string_view, 1> v_font{"$FONT"};
constexpr std::array<std::string_view, 1> v_home{"$HOME"};
constexpr std::array<std::string_view, 1> v_localdata{"$LOCALDATA"};
constexpr std::array<std::string_view, 1> v_log{"$LOG"};
constexpr std::array<std::string_view, 1> v_picture{"$PICTURE"};
constexpr std::array<std::string_view, 1> v_public{"$PUBLIC"};
constexpr std::array<std::string_view, 1> v_resource{"$RESOURCE"};
constexpr std::array<std::string_view, 1> v_runtime{"$RUNTIME"};
constexpr std::array<std::string_view, 1> v_temp{"$TEMP"};
constexpr std::array<std::string_view, 1> v_template{"$TEMPLATE"};
constexpr std::array<std::string_view, 1> v_video{"$VIDEO"};
// The count must match the entries: `app` plus 24 single-variable bases. Their order matters
// little, since the group's maps sort by identifier.
constexpr std::array<BaseDirectory, 25> base_directories{{{"app", app_folders},
                                                          {"appcache", v_appcache},
                                                          {"appconfig", v_appconfig},
                                                          {"appdata", v_appdata},
                                                          {"applocaldata", v_applocaldata},
                                                          {"applog", v_applog},
                                                          {"audio", v_audio},
                                                          {"cache", v_cache},
                                                          {"config", v_config},
                                                          {"data", v_data},
                                                          {"desktop", v_desktop},
                                                          {"document", v_document},
                                                          {"download", v_download},
                                                          {"exe", v_exe},
                                                          {"font", v_font},
                                                          {"home", v_home},
                                                          {"localdata", v_localdata},
                                                          {"log", v_log},
                                                          {"picture", v_picture},
                                                          {"public", v_public},
                                                          {"resource", v_resource},
                                                          {"runtime", v_runtime},
                                                          {"temp", v_temp},
                                                          {"template", v_template},
                                                          {"video", v_video}}};

std::vector<std::string> strings(Names names) {
    return {names.begin(), names.end()};
}

// Only underscores change: "read_text_file" becomes "read-text-file".
std::string hyphenated(std::string_view command) {
    std::string text(command);
    std::ranges::replace(text, '_', '-');
    return text;
}

Permission permission(std::string identifier) {
    Permission p;
    p.identifier = std::move(identifier);
    return p;
}

// The key is copied out before `p` is moved into the value. emplace keeps an identifier's first
// permission and silently drops a later one with the same identifier.
void add_permission(GroupManifest& group, Permission p) {
    std::string id = p.identifier;
    group.permissions.emplace(std::move(id), std::move(p));
}

// As with permissions, a set whose identifier is already taken is dropped, and the description is
// always empty.
void add_set(GroupManifest& group, std::string identifier, std::vector<std::string> members) {
    std::string id = identifier;
    group.permission_sets.emplace(std::move(id),
                                  PermissionSet{std::move(identifier), "", std::move(members)});
}

// `allow-<command>` and `deny-<command>` for every command, underscores turned into hyphens.
void add_command_permissions(GroupManifest& group, Names commands) {
    // For "read_file" this adds allow-read-file, allowing only read_file, and deny-read-file,
    // denying only read_file.
    for (const std::string_view command : commands) {
        Permission allow = permission("allow-" + hyphenated(command));
        allow.allowed_commands = {std::string(command)};
        add_permission(group, std::move(allow));
        Permission deny = permission("deny-" + hyphenated(command));
        deny.denied_commands = {std::string(command)};
        add_permission(group, std::move(deny));
    }
}

// Only the names, in the commands' order; the permissions themselves come from
// add_command_permissions.
std::vector<std::string> allow_permissions(Names commands) {
    std::vector<std::string> identifiers;
    for (const std::string_view command : commands) {
        identifiers.push_back("allow-" + hyphenated(command));
    }
    return identifiers;
}

// The command permissions of every command the table lists for the group, then its command lists (a list
// named like a command permission takes that permission's place).
GroupManifest command_group(const CommandTableGroup& table) {
    GroupManifest group;
    // Withheld commands get permissions too, so they can be granted by name; only the default sets
    // built below leave them out.
    add_command_permissions(group, table.granted);
    add_command_permissions(group, table.withheld);
    for (const CommandList& list : table.lists) {
        if (list.kind == CommandList::Kind::permission) {
            Permission p = permission(std::string(list.identifier));
            p.allowed_commands = strings(list.commands);
            // insert_or_assign, unlike add_permission, replaces a command permission of the same
            // name; a list named "allow-read-file" takes over that identifier.
            group.permissions.insert_or_assign(std::string(list.identifier), std::move(p));
        } else {
            // Any other list becomes a set of its commands' allow permissions, with `then`, a
            // reference that may be qualified, as the last member when given.
            std::vector<std::string> members = allow_permissions(list.commands);
            if (!list.then.empty()) {
                members.emplace_back(list.then);
            }
            add_set(group, std::string(list.identifier), std::move(members));
        }
    }
    return group;
}

// A built-in group's default set allows exactly the commands the table grants.
GroupManifest builtin_group(const CommandTableGroup& table) {
    GroupManifest group = command_group(table);
    // Withheld commands stay out: expanding "default" reaches exactly one allow permission per
    // granted command.
    group.default_set = PermissionSet{"default", "", allow_permissions(table.granted)};
    return group;
}

// Each pattern becomes a scope entry tagged "path".
std::vector<ScopeEntry> path_entries(std::initializer_list<std::string> patterns) {
    std::vector<ScopeEntry> entries;
    for (const std::string& pattern : patterns) {
        entries.push_back({"path", pattern});
    }
    return entries;
}

void add_fs_scope_permissions(GroupManifest& fs) {
    // A permission named `scope` with no commands and no scope.
    Permission empty = permission("scope");
    add_permission(fs, std::move(empty));
    for (const BaseDirectory& base : base_directories) {
        const std::string name(base.name);
        std::vector<ScopeEntry> direct;
        std::vector<ScopeEntry> index;
        std::vector<ScopeEntry> recursive;
        for (const std::string_view variable : base.variables) {
            const std::string v(variable);
            direct.push_back({"path", v});
            direct.push_back({"path", v + "/*"});
            index.push_back({"path", v});
            recursive.push_back({"path", v});
            recursive.push_back({"path", v + "/**"});
        }
        Permission scope = permission("scope-" + name);
        scope.allowed_scope = std::move(direct);
        add_permission(fs, std::move(scope));
        Permission scope_index = permission("scope-" + name + "-index");
        scope_index.allowed_scope = std::move(index);
        add_permission(fs, std::move(scope_index));
        Permission scope_recursive = permission("scope-" + name + "-recursive");
        scope_recursive.allowed_scope = std::move(recursive);
        add_permission(fs, std::move(scope_recursive));

        // Each set pairs a command permission with a scope. read-meta, read-all and write-all are
        // not made here; they must come from the table's lists, or expanding these sets fails with
        // an unknown permission.
        add_set(fs, "allow-" + name + "-meta", {"read-meta", "scope-" + name + "-index"});
        add_set(fs, "allow-" + name + "-meta-recursive", {"read-meta", "scope-" + name + "-recursive"});
        add_set(fs, "allow-" + name + "-read", {"read-all", "scope-" + name});
        add_set(fs, "allow-" + name + "-read-recursive", {"read-all", "scope-" + name + "-recursive"});
        add_set(fs, "allow-" + name + "-write", {"write-all", "scope-" + name});
        add_set(fs, "allow-" + name + "-write-recursive", {"write-all", "scope-" + name + "-recursive"});
    }
}

GroupManifest fs_group(const CommandTableGroup& table) {
    // The table's permissions go in first; because add_permission keeps the first of an
    // identifier, a table entry named like one added below wins over it.
    GroupManifest fs = command_group(table);

    // Denies the web view's own stored data under $APPLOCALDATA, with patterns that differ per
    // platform; each permission records the one platform it belongs to.
    Permission linux_data = permission("deny-webview-data-linux");
    linux_data.denied_scope = path_entries(
        {"$APPLOCALDATA/CacheStorage/**", "$APPLOCALDATA/cookies", "$APPLOCALDATA/hsts-storage.sqlite",
         "$APPLOCALDATA/serviceworkers/**", "$APPLOCALDATA/WebKitCache/**", "$APPLOCALDATA/databases/**",
         "$APPLOCALDATA/localstorage/**", "$APPLOCALDATA/mediakeys/**", "$APPLOCALDATA/storage/**"});
    linux_data.platforms = std::vector<std::string>{"linux"};
    add_permission(fs, std::move(linux_data));
    Permission windows_data = permission("deny-webview-data-windows");
    windows_data.denied_scope = path_entries({"$APPLOCALDATA/EBWebView/**"});
    windows_data.platforms = std::vector<std::string>{"windows"};
    add_permission(fs, std::move(windows_data));

    add_fs_scope_permissions(fs);

    // A set, not a permission: expanding deny-default yields both platform denials in this order.
    add_set(fs, "deny-default", {"deny-webview-data-linux", "deny-webview-data-windows"});

    // create-app-specific-dirs and read-app-specific-dirs-recursive must also come from the
    // table's lists. Expanding fs:default yields their permissions first, then the two denials.
    fs.default_set = PermissionSet{
        "default", "", {"create-app-specific-dirs", "read-app-specific-dirs-recursive", "deny-default"}};
    return fs;
}

GroupManifest opener_group(const CommandTableGroup& table) {
    GroupManifest opener = command_group(table);
    Permission urls = permission("allow-default-urls");
    // emplace makes the scope present even if opener_url_patterns() yields nothing, so the
    // permission then carries an empty scope rather than none.
    urls.allowed_scope.emplace();
    for (const std::string_view pattern : opener_url_patterns()) {
        urls.allowed_scope->push_back({"url", std::string(pattern)});
    }
    add_permission(opener, std::move(urls));
    // Like a built-in default set, with allow-default-urls appended last.
    std::vector<std::string> defaults = allow_permissions(table.granted);
    defaults.emplace_back("allow-default-urls");
    opener.default_set = PermissionSet{"default", "", std::move(defaults)};
    return opener;
}

} // namespace

PermissionCatalogue build_permission_catalogue() {
    PermissionCatalogue catalogue;
    // `core` gathers the built-in groups' default sets in the table's order.
    GroupManifest core;
    core.default_set = PermissionSet{"default", "", {}};
    // Each member is qualified, so expanding "core:default" switches to that group:
    // "core:app:default" splits at its last colon into group "core:app" and its default set.
    for (const CommandTableGroup& table : command_table()) {
        if (table.group.starts_with("core:")) {
            core.default_set->members.push_back(std::string(table.group) + ":default");
        }
    }
    // `core` goes in first, and emplace keeps it: a table group named exactly "core" would be
    // dropped.
    catalogue.groups.emplace("core", std::move(core));
    for (const CommandTableGroup& table : command_table()) {
        if (table.group == "fs") {
            catalogue.groups.emplace(table.group, fs_group(table));
        } else if (table.group == "opener") {
            catalogue.groups.emplace(table.group, opener_group(table));
        } else {
            // Every group other than fs and opener, whether or not its name starts with "core:",
            // gets a default set of its granted commands.
            catalogue.groups.emplace(table.group, builtin_group(table));
        }
    }
    return catalogue;
}

} // namespace tolvarin
