#include "acl/access_list.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace tolvarin {
namespace {

// The granted commands of each group, as the catalogue's expansion yields them for window "main".
constexpr std::array<std::string_view, 8> app_commands{"bundle_type",
                                                       "identifier",
                                                       "name",
                                                       "register_listener",
                                                       "remove_listener",
                                                       "shell_version",
                                                       "supports_multiple_windows",
                                                       "version"};
constexpr std::array<std::string_view, 4> event_commands{"emit", "emit_to", "listen", "unlisten"};
constexpr std::array<std::string_view, 3> fs_commands{"open", "write", "write_file"};
constexpr std::array<std::string_view, 5> image_commands{"from_bytes", "from_path", "new", "rgba", "size"};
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
constexpr std::array<std::string_view, 2> opener_commands{"open_url", "reveal_item_in_dir"};
constexpr std::array<std::string_view, 8> path_commands{
    "basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"};
constexpr std::array<std::string_view, 1> resources_commands{"close"};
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
constexpr std::array<std::string_view, 4> webview_commands{"get_all_webviews", "internal_toggle_devtools",
                                                           "webview_position", "webview_size"};
constexpr std::array<std::string_view, 28> window_commands{
    "activity_name",      "available_monitors", "current_monitor", "cursor_position",
    "get_all_windows",    "inner_position",     "inner_size",      "internal_toggle_maximize",
    "is_always_on_top",   "is_closable",        "is_decorated",    "is_enabled",
    "is_focused",         "is_fullscreen",      "is_maximizable",  "is_maximized",
    "is_minimizable",     "is_minimized",       "is_resizable",    "is_visible",
    "monitor_from_point", "outer_position",     "outer_size",      "primary_monitor",
    "scale_factor",       "scene_identifier",   "theme",           "title"};

void grant(ResolvedAccessList& list, std::string_view group, std::span<const std::string_view> commands,
           std::optional<std::uint64_t> scope_id) {
    for (const std::string_view command : commands) {
        const AccessEntry entry{CallOrigin{}, {"main"}, {}, scope_id};
        list.allowed_commands.emplace("plugin:" + std::string(group) + "|" + std::string(command),
                                      std::vector<AccessEntry>{entry});
    }
}

} // namespace

ResolvedAccessList build_resolved_access_list() {
    ResolvedAccessList list;
    grant(list, "app", app_commands, std::nullopt);
    grant(list, "event", event_commands, std::nullopt);
    grant(list, "fs", fs_commands, DOWNLOADS_SCOPE);
    grant(list, "image", image_commands, std::nullopt);
    grant(list, "menu", menu_commands, std::nullopt);
    grant(list, "opener", opener_commands, std::nullopt);
    grant(list, "path", path_commands, std::nullopt);
    grant(list, "resources", resources_commands, std::nullopt);
    grant(list, "tray", tray_commands, std::nullopt);
    grant(list, "webview", webview_commands, std::nullopt);
    grant(list, "window", window_commands, std::nullopt);

    list.command_scopes.emplace(DOWNLOADS_SCOPE,
                                ScopeSet{{{"path", "$DOWNLOAD"}, {"path", "$DOWNLOAD/**/*"}}, {}});
    list.global_scopes.emplace(
        "opener",
        ScopeSet{{{"url", "mailto:*"}, {"url", "tel:*"}, {"url", "http://*"}, {"url", "https://*"}}, {}});
    list.check_own_commands = false;
    return list;
}

} // namespace tolvarin
