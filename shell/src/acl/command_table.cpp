/*
 * Holds, as compile-time arrays, which commands of each command group are granted, withheld, or
 * granted but not served. It also holds the fs catalogue's named permission and set lists and the
 * opener's address patterns. A static_assert checks every group at build time for empty or
 * repeated names, for overlap between granted and withheld, and for lists naming commands the
 * group lacks. At run time the table is only read: callers walk it, look a group up by name, and
 * build access-list keys from group and command names.
 */
#include "acl/command_table.h"

#include <algorithm>
#include <array>

namespace tolvarin {
namespace {

// Granted commands in the order of their group's default set (for fs: of `allow-write-file`, the one fs
// permission the access list is built from); withheld ones alphabetical.
constexpr std::array<std::string_view, 8> app_granted{"version",         "name",
                                                      "shell_version",   "identifier",
                                                      "bundle_type",     "register_listener",
                                                      "remove_listener", "supports_multiple_windows"};
// consistent() only forbids a name in both app lists; it checks neither that every command appears
// in one of them nor the alphabetical order asked for above.
constexpr std::array<std::string_view, 8> app_withheld{
    "app_hide",          "app_show",      "default_window_icon", "exit", "fetch_data_store_identifiers",
    "remove_data_store", "set_app_theme", "set_dock_visibility"};

// Array lengths are written by hand. An initializer with fewer names pads the rest with empty
// views, which well_formed() rejects, and one with more names fails to compile.
constexpr std::array<std::string_view, 4> event_granted{"listen", "unlisten", "emit", "emit_to"};
// A group with nothing withheld uses a zero-length array, which converts to an empty span and
// passes every check.
constexpr std::array<std::string_view, 0> event_withheld{};

constexpr std::array<std::string_view, 5> image_granted{"new", "from_bytes", "from_path", "rgba", "size"};
constexpr std::array<std::string_view, 0> image_withheld{};

// Names are compared byte for byte, so one command spelled two ways would count as two distinct
// names and pass the duplicate check.
constexpr std::array<std::string_view, 22> menu_granted{"new",
                                                        "append",
                                                        "prepend",
                                                        "insert",
                                                        "remove",
                                                        "remove_at",
                                                        "items",
                                                        "get",
                                                        "popup",
                                                        "create_default",
                                                        "set_as_app_menu",
                                                        "set_as_window_menu",
                                                        "text",
                                                        "set_text",
                                                        "is_enabled",
                                                        "set_enabled",
                                                        "set_accelerator",
                                                        "set_as_windows_menu_for_nsapp",
                                                        "set_as_help_menu_for_nsapp",
                                                        "is_checked",
                                                        "set_checked",
                                                        "set_icon"};
constexpr std::array<std::string_view, 0> menu_withheld{};

// Names only need to be unique within their group; "resolve" here cannot clash with a same-named
// command elsewhere because every key includes the group.
constexpr std::array<std::string_view, 8> path_granted{
    "resolve_directory", "resolve", "normalize", "join", "dirname", "extname", "basename", "is_absolute"};
constexpr std::array<std::string_view, 0> path_withheld{};

constexpr std::array<std::string_view, 1> resources_granted{"close"};
constexpr std::array<std::string_view, 0> resources_withheld{};

// These tray grants are still checked by the static_assert even though the tray entry below is not
// registered.
constexpr std::array<std::string_view, 12> tray_granted{"new",
                                                        "get_by_id",
                                                        "remove_by_id",
                                                        "set_icon",
                                                        "set_menu",
                                                        "set_tooltip",
                                                        "set_title",
                                                        "set_visible",
                                                        "set_temp_dir_path",
                                                        "set_icon_as_template",
                                                        "set_icon_with_as_template",
                                                        "set_show_menu_on_left_click"};
constexpr std::array<std::string_view, 0> tray_withheld{};

// Of the webview group only reads and the devtools toggle are granted; the commands that create,
// move, resize, show or hide a web view sit in the withheld list.
constexpr std::array<std::string_view, 4> webview_granted{"get_all_webviews", "webview_position",
                                                          "webview_size", "internal_toggle_devtools"};
constexpr std::array<std::string_view, 14> webview_withheld{"clear_all_browsing_data",
                                                            "create_webview",
                                                            "create_webview_window",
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
                                                            "webview_show"};

// The granted window commands are mostly getters by name, while every set_* command and show,
// hide, close and destroy are withheld.
constexpr std::array<std::string_view, 28> window_granted{"get_all_windows",    "scale_factor",
                                                          "inner_position",     "outer_position",
                                                          "inner_size",         "outer_size",
                                                          "is_fullscreen",      "is_minimized",
                                                          "is_maximized",       "is_focused",
                                                          "is_decorated",       "is_resizable",
                                                          "is_maximizable",     "is_minimizable",
                                                          "is_closable",        "is_visible",
                                                          "is_enabled",         "title",
                                                          "current_monitor",    "primary_monitor",
                                                          "monitor_from_point", "available_monitors",
                                                          "cursor_position",    "theme",
                                                          "is_always_on_top",   "activity_name",
                                                          "scene_identifier",   "internal_toggle_maximize"};
// Here 51 names are withheld beside 28 granted. "toggle_maximize" here and
// "internal_toggle_maximize" above are different names, so they do not count as the same command
// in both lists.
constexpr std::array<std::string_view, 51> window_withheld{"center",
                                                           "close",
                                                           "create",
                                                           "destroy",
                                                           "hide",
                                                           "maximize",
                                                           "minimize",
                                                           "request_user_attention",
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
                                                           "toggle_maximize",
                                                           "unmaximize",
                                                           "unminimize"};

// open and write are granted because allow-write-file carries them, as fs_lists records by
// pointing that permission at this very array.
constexpr std::array<std::string_view, 3> fs_granted{"write_file", "open", "write"};
// The static_assert requires every unserved name to be granted, so a command cannot be marked
// unserved without also being granted.
constexpr std::array<std::string_view, 2> fs_unserved{"open", "write"};
// Every command named by a catalogue list below must appear in fs_granted or here, since
// consistent() checks each one with known(); e.g. "size" in read-meta passes only because it is
// withheld here.
constexpr std::array<std::string_view, 24> fs_withheld{"copy_file",
                                                       "create",
                                                       "exists",
                                                       "fstat",
                                                       "ftruncate",
                                                       "lstat",
                                                       "mkdir",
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
                                                       "write_text_file"};

// The fs catalogue's entries that gather commands, each list in the order the catalogue keeps it.
constexpr std::array<std::string_view, 2> fs_text_file_lines{"read_text_file_lines",
                                                             "read_text_file_lines_next"};
// Commands may repeat across catalogue lists, such as stat in four of them; well_formed() only
// forbids a repeat within one list.
constexpr std::array<std::string_view, 14> fs_read_all{"read_dir",
                                                       "read_file",
                                                       "read",
                                                       "open",
                                                       "read_text_file",
                                                       "read_text_file_lines",
                                                       "read_text_file_lines_next",
                                                       "seek",
                                                       "stat",
                                                       "lstat",
                                                       "fstat",
                                                       "exists",
                                                       "watch",
                                                       "unwatch"};
constexpr std::array<std::string_view, 5> fs_read_dirs{"read_dir", "stat", "lstat", "fstat", "exists"};
// read-files is read-all without read_dir, watch and unwatch.
constexpr std::array<std::string_view, 11> fs_read_files{"read_file",
                                                         "read",
                                                         "open",
                                                         "read_text_file",
                                                         "read_text_file_lines",
                                                         "read_text_file_lines_next",
                                                         "seek",
                                                         "stat",
                                                         "lstat",
                                                         "fstat",
                                                         "exists"};
// read-meta is the only catalogue list containing size, a command this group withholds.
constexpr std::array<std::string_view, 6> fs_read_meta{"read_dir", "stat",   "lstat",
                                                       "fstat",    "exists", "size"};
constexpr std::array<std::string_view, 1> fs_make_dirs{"mkdir"};
// Like create-app-specific-dirs, this set carries an extra identifier string as its fourth member.
constexpr std::array<std::string_view, 6> fs_read_app_dirs{
    "read_dir", "read_file", "read_text_file", "read_text_file_lines", "read_text_file_lines_next", "exists"};
// write-all differs from write-files only by adding mkdir; neither list contains open.
constexpr std::array<std::string_view, 10> fs_write_all{"mkdir",      "create",         "copy_file", "remove",
                                                        "rename",     "truncate",       "ftruncate", "write",
                                                        "write_file", "write_text_file"};
constexpr std::array<std::string_view, 9> fs_write_files{"create", "copy_file",  "remove",
                                                         "rename", "truncate",   "ftruncate",
                                                         "write",  "write_file", "write_text_file"};
using enum CommandList::Kind;
// Each entry gives a catalogue identifier, whether it is a permission or a set, and its commands.
// consistent() requires each identifier and command list to be non-empty, without repeats, and
// each command to be known to fs.
constexpr std::array<CommandList, 10> fs_lists{{
    // The access list grants fs through this one permission, so it allows exactly what the table grants.
    {"allow-write-file", permission, fs_granted},
    {"allow-read-text-file-lines", permission, fs_text_file_lines},
    {"read-all", permission, fs_read_all},
    {"read-dirs", permission, fs_read_dirs},
    {"read-files", permission, fs_read_files},
    {"read-meta", permission, fs_read_meta},
    {"create-app-specific-dirs", set, fs_make_dirs, "scope-app-index"},
    {"read-app-specific-dirs-recursive", set, fs_read_app_dirs, "scope-app-recursive"},
    {"write-all", set, fs_write_all},
    {"write-files", set, fs_write_files},
}};

constexpr std::array<std::string_view, 2> opener_granted{"open_url", "reveal_item_in_dir"};
constexpr std::array<std::string_view, 1> opener_withheld{"open_path"};

constexpr std::array<std::string_view, 4> opener_urls{"mailto:*", "tel:*", "http://*", "https://*"};

// command_table_group() scans this array in order, so the first entry with a given name wins.
// Trailing members left out of an entry take their defaults.
constexpr std::array<CommandTableGroup, 11> groups{{
    {"core:path", path_granted, path_withheld},
    {"core:event", event_granted, event_withheld},
    {"core:window", window_granted, window_withheld},
    {"core:webview", webview_granted, webview_withheld},
    {"core:app", app_granted, app_withheld},
    {"core:image", image_granted, image_withheld},
    {"core:resources", resources_granted, resources_withheld},
    {"core:menu", menu_granted, menu_withheld},
    // The shell shows no tray icon, so it registers no tray group.
    {"core:tray", tray_granted, tray_withheld, {}, false},
    {"fs", fs_granted, fs_withheld, fs_unserved, true, fs_lists},
    {"opener", opener_granted, opener_withheld},
}};

using Names = std::span<const std::string_view>;

// A linear search; it is constexpr so the static_assert can evaluate it.
constexpr bool names(Names list, std::string_view name) {
    return std::ranges::find(list, name) != list.end();
}

// Each name given (an array longer than its names pads with empty ones) and given once.
constexpr bool well_formed(Names list) {
    // For each position i only the names after i are searched, so each pair is compared once; e.g.
    // {"a","b","a"} fails at i = 0 because "a" reappears in {"b","a"}.
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].empty() || names(list.subspan(i + 1), list[i])) {
            return false;
        }
    }
    return true;
}

// No command both granted and withheld; unserved commands granted; lists of the group's own commands.
constexpr bool consistent(const CommandTableGroup& group) {
    // known covers granted and withheld but not unserved names; since unserved names must already
    // be granted, nothing is missed.
    const auto known = [&](std::string_view name) {
        return names(group.granted, name) || names(group.withheld, name);
    };
    const auto granted = [&](std::string_view name) { return names(group.granted, name); };
    // Every check is joined by &&, so the first failure makes the whole group fail, and the
    // assertion message names neither the group nor the command.
    return well_formed(group.granted) && well_formed(group.withheld) && well_formed(group.unserved) &&
           std::ranges::none_of(group.withheld, granted) && std::ranges::all_of(group.unserved, granted) &&
           std::ranges::all_of(group.lists, [&](const CommandList& list) {
               // A catalogue list needs an identifier, at least one command, no repeats, and only
               // commands the group grants or withholds.
               return !list.identifier.empty() && !list.commands.empty() && well_formed(list.commands) &&
                      std::ranges::all_of(list.commands, known);
           });
}
// Evaluated at compile time, so a malformed table stops the build instead of surfacing at run
// time.
static_assert(std::ranges::all_of(groups, consistent),
              "the command table repeats a name, leaves one empty or lists a command its group lacks");

} // namespace

// The span views the static array, so it stays valid for the whole program and keeps the order
// above.
std::span<const CommandTableGroup> command_table() {
    return groups;
}

const CommandTableGroup* command_table_group(std::string_view group) {
    // Compares each entry's group member with the given name, so "path" without the "core:" prefix
    // finds nothing and yields nullptr.
    const auto found = std::ranges::find(groups, group, &CommandTableGroup::group);
    return found == groups.end() ? nullptr : &*found;
}

// Strips one leading "core:" only; e.g. "core:window" becomes "window", while "fs" and "opener"
// pass through unchanged.
std::string_view bridge_group_name(std::string_view group) {
    if (group.starts_with("core:")) {
        group.remove_prefix(5);
    }
    return group;
}

// Builds the access-list key; e.g. group "core:window" and command "title" give
// "plugin:window|title", the key form ResolvedAccessList uses.
std::string permission_command_key(std::string_view group, std::string_view command) {
    return "plugin:" + std::string(bridge_group_name(group)) + "|" + std::string(command);
}

// Returns the four opener patterns in stored order; the span refers to static storage.
std::span<const std::string_view> opener_url_patterns() {
    return opener_urls;
}

} // namespace tolvarin
