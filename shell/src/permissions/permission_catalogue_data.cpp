#include "permissions/permission_catalogue.h"

#include <array>
#include <span>
#include <string_view>

namespace tolvarin {
namespace {

using Names = std::span<const std::string_view>;

// Commands of each group in alphabetical order, and the members of its default set in stored order.
constexpr std::array<std::string_view, 16> app_commands{"app_hide",
                                                        "app_show",
                                                        "bundle_type",
                                                        "default_window_icon",
                                                        "exit",
                                                        "fetch_data_store_identifiers",
                                                        "identifier",
                                                        "name",
                                                        "register_listener",
                                                        "remove_data_store",
                                                        "remove_listener",
                                                        "set_app_theme",
                                                        "set_dock_visibility",
                                                        "shell_version",
                                                        "supports_multiple_windows",
                                                        "version"};
constexpr std::array<std::string_view, 8> app_default{
    "allow-version",         "allow-name",
    "allow-shell-version",   "allow-identifier",
    "allow-bundle-type",     "allow-register-listener",
    "allow-remove-listener", "allow-supports-multiple-windows"};

constexpr std::array<std::string_view, 4> event_commands{"emit", "emit_to", "listen", "unlisten"};
constexpr std::array<std::string_view, 4> event_default{"allow-listen", "allow-unlisten", "allow-emit",
                                                        "allow-emit-to"};

constexpr std::array<std::string_view, 5> image_commands{"from_bytes", "from_path", "new", "rgba", "size"};
constexpr std::array<std::string_view, 5> image_default{"allow-new", "allow-from-bytes", "allow-from-path",
                                                        "allow-rgba", "allow-size"};

constexpr std::array<std::string_view, 22> menu_commands{"append",
                                                         "create_default",
                                                         "get",
                                                         "insert",
                                                         "is_checked",
                                                         "is_enabled",
                                                         "items",
                                                         "new",
                                                         "popup",
                                                         "prepend",
                                                         "remove",
                                                         "remove_at",
                                                         "set_accelerator",
                                                         "set_as_app_menu",
                                                         "set_as_help_menu_for_nsapp",
                                                         "set_as_window_menu",
                                                         "set_as_windows_menu_for_nsapp",
                                                         "set_checked",
                                                         "set_enabled",
                                                         "set_icon",
                                                         "set_text",
                                                         "text"};
constexpr std::array<std::string_view, 22> menu_default{"allow-new",
                                                        "allow-append",
                                                        "allow-prepend",
                                                        "allow-insert",
                                                        "allow-remove",
                                                        "allow-remove-at",
                                                        "allow-items",
                                                        "allow-get",
                                                        "allow-popup",
                                                        "allow-create-default",
                                                        "allow-set-as-app-menu",
                                                        "allow-set-as-window-menu",
                                                        "allow-text",
                                                        "allow-set-text",
                                                        "allow-is-enabled",
                                                        "allow-set-enabled",
                                                        "allow-set-accelerator",
                                                        "allow-set-as-windows-menu-for-nsapp",
                                                        "allow-set-as-help-menu-for-nsapp",
                                                        "allow-is-checked",
                                                        "allow-set-checked",
                                                        "allow-set-icon"};

constexpr std::array<std::string_view, 8> path_commands{
    "basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"};
constexpr std::array<std::string_view, 8> path_default{
    "allow-resolve-directory", "allow-resolve", "allow-normalize", "allow-join",
    "allow-dirname",           "allow-extname", "allow-basename",  "allow-is-absolute"};

constexpr std::array<std::string_view, 1> resources_commands{"close"};
constexpr std::array<std::string_view, 1> resources_default{"allow-close"};

constexpr std::array<std::string_view, 12> tray_commands{"get_by_id",
                                                         "new",
                                                         "remove_by_id",
                                                         "set_icon",
                                                         "set_icon_as_template",
                                                         "set_icon_with_as_template",
                                                         "set_menu",
                                                         "set_show_menu_on_left_click",
                                                         "set_temp_dir_path",
                                                         "set_title",
                                                         "set_tooltip",
                                                         "set_visible"};
constexpr std::array<std::string_view, 12> tray_default{"allow-new",
                                                        "allow-get-by-id",
                                                        "allow-remove-by-id",
                                                        "allow-set-icon",
                                                        "allow-set-menu",
                                                        "allow-set-tooltip",
                                                        "allow-set-title",
                                                        "allow-set-visible",
                                                        "allow-set-temp-dir-path",
                                                        "allow-set-icon-as-template",
                                                        "allow-set-icon-with-as-template",
                                                        "allow-set-show-menu-on-left-click"};

constexpr std::array<std::string_view, 18> webview_commands{"clear_all_browsing_data",
                                                            "create_webview",
                                                            "create_webview_window",
                                                            "get_all_webviews",
                                                            "internal_toggle_devtools",
                                                            "print",
                                                            "reparent",
                                                            "set_webview_auto_resize",
                                                            "set_webview_background_color",
                                                            "set_webview_focus",
                                                            "set_webview_position",
                                                            "set_webview_size",
                                                            "set_webview_zoom",
                                                            "webview_close",
                                                            "webview_hide",
                                                            "webview_position",
                                                            "webview_show",
                                                            "webview_size"};
constexpr std::array<std::string_view, 4> webview_default{"allow-get-all-webviews", "allow-webview-position",
                                                          "allow-webview-size",
                                                          "allow-internal-toggle-devtools"};

constexpr std::array<std::string_view, 79> window_commands{"activity_name",
                                                           "available_monitors",
                                                           "center",
                                                           "close",
                                                           "create",
                                                           "current_monitor",
                                                           "cursor_position",
                                                           "destroy",
                                                           "get_all_windows",
                                                           "hide",
                                                           "inner_position",
                                                           "inner_size",
                                                           "internal_toggle_maximize",
                                                           "is_always_on_top",
                                                           "is_closable",
                                                           "is_decorated",
                                                           "is_enabled",
                                                           "is_focused",
                                                           "is_fullscreen",
                                                           "is_maximizable",
                                                           "is_maximized",
                                                           "is_minimizable",
                                                           "is_minimized",
                                                           "is_resizable",
                                                           "is_visible",
                                                           "maximize",
                                                           "minimize",
                                                           "monitor_from_point",
                                                           "outer_position",
                                                           "outer_size",
                                                           "primary_monitor",
                                                           "request_user_attention",
                                                           "scale_factor",
                                                           "scene_identifier",
                                                           "set_always_on_bottom",
                                                           "set_always_on_top",
                                                           "set_background_color",
                                                           "set_badge_count",
                                                           "set_badge_label",
                                                           "set_closable",
                                                           "set_content_protected",
                                                           "set_cursor_grab",
                                                           "set_cursor_icon",
                                                           "set_cursor_position",
                                                           "set_cursor_visible",
                                                           "set_decorations",
                                                           "set_effects",
                                                           "set_enabled",
                                                           "set_focus",
                                                           "set_focusable",
                                                           "set_fullscreen",
                                                           "set_fullscreen_on_monitor",
                                                           "set_icon",
                                                           "set_ignore_cursor_events",
                                                           "set_max_size",
                                                           "set_maximizable",
                                                           "set_min_size",
                                                           "set_minimizable",
                                                           "set_overlay_icon",
                                                           "set_position",
                                                           "set_progress_bar",
                                                           "set_resizable",
                                                           "set_shadow",
                                                           "set_simple_fullscreen",
                                                           "set_size",
                                                           "set_size_constraints",
                                                           "set_skip_taskbar",
                                                           "set_theme",
                                                           "set_title",
                                                           "set_title_bar_style",
                                                           "set_visible_on_all_workspaces",
                                                           "show",
                                                           "start_dragging",
                                                           "start_resize_dragging",
                                                           "theme",
                                                           "title",
                                                           "toggle_maximize",
                                                           "unmaximize",
                                                           "unminimize"};
constexpr std::array<std::string_view, 28> window_default{
    "allow-get-all-windows",    "allow-scale-factor",
    "allow-inner-position",     "allow-outer-position",
    "allow-inner-size",         "allow-outer-size",
    "allow-is-fullscreen",      "allow-is-minimized",
    "allow-is-maximized",       "allow-is-focused",
    "allow-is-decorated",       "allow-is-resizable",
    "allow-is-maximizable",     "allow-is-minimizable",
    "allow-is-closable",        "allow-is-visible",
    "allow-is-enabled",         "allow-title",
    "allow-current-monitor",    "allow-primary-monitor",
    "allow-monitor-from-point", "allow-available-monitors",
    "allow-cursor-position",    "allow-theme",
    "allow-is-always-on-top",   "allow-activity-name",
    "allow-scene-identifier",   "allow-internal-toggle-maximize"};

constexpr std::array<std::string_view, 9> core_default{
    "core:path:default",      "core:event:default", "core:window:default",
    "core:webview:default",   "core:app:default",   "core:image:default",
    "core:resources:default", "core:menu:default",  "core:tray:default"};

constexpr std::array<std::string_view, 27> fs_commands{"copy_file",
                                                       "create",
                                                       "exists",
                                                       "fstat",
                                                       "ftruncate",
                                                       "lstat",
                                                       "mkdir",
                                                       "open",
                                                       "read",
                                                       "read_dir",
                                                       "read_file",
                                                       "read_text_file",
                                                       "read_text_file_lines",
                                                       "read_text_file_lines_next",
                                                       "remove",
                                                       "rename",
                                                       "seek",
                                                       "size",
                                                       "start_accessing_security_scoped_resource",
                                                       "stat",
                                                       "stop_accessing_security_scoped_resource",
                                                       "truncate",
                                                       "unwatch",
                                                       "watch",
                                                       "write",
                                                       "write_file",
                                                       "write_text_file"};

// The base directories of the fs scope permissions with the variables their patterns begin with; `app`
// stands for the five application folders together.
struct BaseDirectory {
    std::string_view name;
    std::span<const std::string_view> variables;
};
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

void add_permission(GroupManifest& group, Permission p) {
    std::string id = p.identifier;
    group.permissions.emplace(std::move(id), std::move(p));
}

void add_set(GroupManifest& group, std::string identifier, std::vector<std::string> members) {
    std::string id = identifier;
    group.permission_sets.emplace(std::move(id),
                                  PermissionSet{std::move(identifier), "", std::move(members)});
}

// `allow-<command>` and `deny-<command>` for every command, underscores turned into hyphens.
void add_command_permissions(GroupManifest& group, Names commands) {
    for (const std::string_view command : commands) {
        Permission allow = permission("allow-" + hyphenated(command));
        allow.allowed_commands = {std::string(command)};
        add_permission(group, std::move(allow));
        Permission deny = permission("deny-" + hyphenated(command));
        deny.denied_commands = {std::string(command)};
        add_permission(group, std::move(deny));
    }
}

GroupManifest builtin_group(Names commands, Names default_members) {
    GroupManifest group;
    add_command_permissions(group, commands);
    group.default_set = PermissionSet{"default", "", strings(default_members)};
    return group;
}

std::vector<ScopeEntry> path_entries(std::initializer_list<std::string> patterns) {
    std::vector<ScopeEntry> entries;
    for (const std::string& pattern : patterns) {
        entries.push_back({"path", pattern});
    }
    return entries;
}

void add_fs_scope_permissions(GroupManifest& fs) {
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

        add_set(fs, "allow-" + name + "-meta", {"read-meta", "scope-" + name + "-index"});
        add_set(fs, "allow-" + name + "-meta-recursive", {"read-meta", "scope-" + name + "-recursive"});
        add_set(fs, "allow-" + name + "-read", {"read-all", "scope-" + name});
        add_set(fs, "allow-" + name + "-read-recursive", {"read-all", "scope-" + name + "-recursive"});
        add_set(fs, "allow-" + name + "-write", {"write-all", "scope-" + name});
        add_set(fs, "allow-" + name + "-write-recursive", {"write-all", "scope-" + name + "-recursive"});
    }
}

GroupManifest fs_group() {
    GroupManifest fs;
    add_command_permissions(fs, fs_commands);
    fs.permissions.at("allow-read-text-file-lines").allowed_commands = {"read_text_file_lines",
                                                                        "read_text_file_lines_next"};
    fs.permissions.at("allow-write-file").allowed_commands = {"write_file", "open", "write"};

    const auto read_permission = [&](std::string identifier, std::vector<std::string> commands) {
        Permission p = permission(std::move(identifier));
        p.allowed_commands = std::move(commands);
        add_permission(fs, std::move(p));
    };
    read_permission("read-all", {"read_dir", "read_file", "read", "open", "read_text_file",
                                 "read_text_file_lines", "read_text_file_lines_next", "seek", "stat", "lstat",
                                 "fstat", "exists", "watch", "unwatch"});
    read_permission("read-dirs", {"read_dir", "stat", "lstat", "fstat", "exists"});
    read_permission("read-files", {"read_file", "read", "open", "read_text_file", "read_text_file_lines",
                                   "read_text_file_lines_next", "seek", "stat", "lstat", "fstat", "exists"});
    read_permission("read-meta", {"read_dir", "stat", "lstat", "fstat", "exists", "size"});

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

    add_set(fs, "create-app-specific-dirs", {"allow-mkdir", "scope-app-index"});
    add_set(fs, "deny-default", {"deny-webview-data-linux", "deny-webview-data-windows"});
    add_set(fs, "read-app-specific-dirs-recursive",
            {"allow-read-dir", "allow-read-file", "allow-read-text-file", "allow-read-text-file-lines",
             "allow-read-text-file-lines-next", "allow-exists", "scope-app-recursive"});
    add_set(fs, "write-all",
            {"allow-mkdir", "allow-create", "allow-copy-file", "allow-remove", "allow-rename",
             "allow-truncate", "allow-ftruncate", "allow-write", "allow-write-file",
             "allow-write-text-file"});
    add_set(fs, "write-files",
            {"allow-create", "allow-copy-file", "allow-remove", "allow-rename", "allow-truncate",
             "allow-ftruncate", "allow-write", "allow-write-file", "allow-write-text-file"});

    fs.default_set = PermissionSet{
        "default", "", {"create-app-specific-dirs", "read-app-specific-dirs-recursive", "deny-default"}};
    return fs;
}

GroupManifest opener_group() {
    constexpr std::array<std::string_view, 3> commands{"open_path", "open_url", "reveal_item_in_dir"};
    GroupManifest opener;
    add_command_permissions(opener, commands);
    Permission urls = permission("allow-default-urls");
    urls.allowed_scope = std::vector<ScopeEntry>{
        {"url", "mailto:*"}, {"url", "tel:*"}, {"url", "http://*"}, {"url", "https://*"}};
    add_permission(opener, std::move(urls));
    opener.default_set =
        PermissionSet{"default", "", {"allow-open-url", "allow-reveal-item-in-dir", "allow-default-urls"}};
    return opener;
}

} // namespace

PermissionCatalogue build_permission_catalogue() {
    PermissionCatalogue catalogue;
    GroupManifest core;
    core.default_set = PermissionSet{"default", "", strings(core_default)};
    catalogue.groups.emplace("core", std::move(core));
    catalogue.groups.emplace("core:app", builtin_group(app_commands, app_default));
    catalogue.groups.emplace("core:event", builtin_group(event_commands, event_default));
    catalogue.groups.emplace("core:image", builtin_group(image_commands, image_default));
    catalogue.groups.emplace("core:menu", builtin_group(menu_commands, menu_default));
    catalogue.groups.emplace("core:path", builtin_group(path_commands, path_default));
    catalogue.groups.emplace("core:resources", builtin_group(resources_commands, resources_default));
    catalogue.groups.emplace("core:tray", builtin_group(tray_commands, tray_default));
    catalogue.groups.emplace("core:webview", builtin_group(webview_commands, webview_default));
    catalogue.groups.emplace("core:window", builtin_group(window_commands, window_default));
    catalogue.groups.emplace("fs", fs_group());
    catalogue.groups.emplace("opener", opener_group());
    return catalogue;
}

} // namespace tolvarin
