/*
 * Answers window commands from GTK and GDK state for the windows kept in ShellWindows, a list of
 * label and MainWindow pairs in the order they were added. Windows whose state says destroyed stay
 * in the list, but every window lookup and listing skips them. GTK gives sizes and positions in
 * logical pixels. Each one is multiplied by the scale factor of its widget or monitor before it is
 * returned, so callers get physical pixels.
 */
#include "platform/shell_windows.h"

#include "platform/gtk/main_window_state.h"
#include "text/ascii_case.h"

#include <string_view>

namespace tolvarin {
namespace {

// The value is widened before scaling, and a negative coordinate stays negative: x = -100 at scale
// 2 gives -200.
std::int32_t physical(int logical, int scale) {
    return static_cast<std::int32_t>(logical) * scale;
}

// A length of zero or below becomes 0 rather than wrapping: 800 at scale 2 gives 1600, while -1
// gives 0.
std::uint32_t physical_length(int logical, int scale) {
    return logical > 0 ? static_cast<std::uint32_t>(logical) * static_cast<std::uint32_t>(scale) : 0U;
}

// The full geometry and the work area are both scaled by the monitor's own factor. A monitor with
// no model name gets an empty name.
MonitorInfo monitor_info(GdkMonitor* monitor) {
    const int scale = gdk_monitor_get_scale_factor(monitor);
    GdkRectangle geometry;
    GdkRectangle work_area;
    gdk_monitor_get_geometry(monitor, &geometry);
    gdk_monitor_get_workarea(monitor, &work_area);
    MonitorInfo info;
    if (const char* model = gdk_monitor_get_model(monitor); model != nullptr) {
        info.name = model;
    }
    info.position = {physical(geometry.x, scale), physical(geometry.y, scale)};
    info.size = {physical_length(geometry.width, scale), physical_length(geometry.height, scale)};
    info.work_area_position = {physical(work_area.x, scale), physical(work_area.y, scale)};
    info.work_area_size = {physical_length(work_area.width, scale), physical_length(work_area.height, scale)};
    info.scale_factor = scale;
    return info;
}

// Case-insensitive, so a theme named "Adwaita-Dark" counts as dark.
bool ends_with_dark(std::string_view name) {
    return ascii_lowercase(name).ends_with("-dark");
}

// GTK has no per-window theme: the desktop's choice is the dark-theme preference or a theme named "*-dark".
Theme desktop_theme(GtkWidget* widget) {
    GtkSettings* settings = gtk_widget_get_settings(widget);
    gboolean prefer_dark = FALSE;
    gchar* theme_name = nullptr;
    g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name", &theme_name,
                 nullptr);
    // g_object_get returns a newly allocated copy of the theme name; GCharPtr holds it here.
    const GCharPtr name(theme_name);
    return prefer_dark || (name.get() != nullptr && ends_with_dark(name.get())) ? Theme::dark : Theme::light;
}

// Inner size comes from gtk_window_get_size. Position, frame, fullscreen, minimised, always-on-top
// and the current monitor need a GdkWindow. Until one exists, outer size equals inner size, and
// those fields keep WindowState's defaults.
WindowState window_state(const MainWindow::State& state) {
    GtkWidget* widget = state.window.get();
    GtkWindow* window = GTK_WINDOW(widget);
    const int scale = gtk_widget_get_scale_factor(widget);
    WindowState result;
    if (const char* title = gtk_window_get_title(window); title != nullptr) {
        result.title = title;
    }
    result.scale_factor = scale;
    int width = 0;
    int height = 0;
    gtk_window_get_size(window, &width, &height);
    result.inner_size = {physical_length(width, scale), physical_length(height, scale)};
    result.outer_size = result.inner_size;
    if (GdkWindow* surface = gtk_widget_get_window(widget); surface != nullptr) {
        int x = 0;
        int y = 0;
        gdk_window_get_origin(surface, &x, &y);
        result.inner_position = {physical(x, scale), physical(y, scale)};
        GdkRectangle frame;
        // The frame extents include the window manager's decorations, so the outer rectangle can
        // be larger than the inner one.
        gdk_window_get_frame_extents(surface, &frame);
        result.outer_position = {physical(frame.x, scale), physical(frame.y, scale)};
        result.outer_size = {physical_length(frame.width, scale), physical_length(frame.height, scale)};
        const GdkWindowState flags = gdk_window_get_state(surface);
        result.fullscreen = (flags & GDK_WINDOW_STATE_FULLSCREEN) != 0;
        result.minimized = (flags & GDK_WINDOW_STATE_ICONIFIED) != 0;
        result.always_on_top = (flags & GDK_WINDOW_STATE_ABOVE) != 0;
        if (GdkMonitor* monitor = gdk_display_get_monitor_at_window(gdk_window_get_display(surface), surface);
            monitor != nullptr) {
            result.current_monitor = monitor_info(monitor);
        }
    }
    result.maximized = gtk_window_is_maximized(window) != FALSE;
    result.focused = gtk_window_is_active(window) != FALSE;
    result.decorated = gtk_window_get_decorated(window) != FALSE;
    result.resizable = gtk_window_get_resizable(window) != FALSE;
    // GTK leaves maximising to the window manager, which offers it for resizable windows; minimising it
    // offers for every window.
    result.maximizable = result.resizable;
    result.minimizable = true;
    result.closable = gtk_window_get_deletable(window) != FALSE;
    result.visible = gtk_widget_get_visible(widget) != FALSE;
    result.enabled = gtk_widget_get_sensitive(widget) != FALSE;
    result.theme = desktop_theme(widget);
    return result;
}

// The open window of that label in `windows`, const or not.
template <typename Windows> auto* open_window(Windows& windows, std::string_view label) {
    for (auto& [known, window] : windows) {
        if (known == label && !window.state().destroyed) {
            return &window;
        }
    }
    return static_cast<decltype(&windows.front().second)>(nullptr);
}

} // namespace

// The label is not checked for uniqueness. Because lookups take the first open match, a second
// window with the same label stays hidden while the earlier one is open.
void ShellWindows::add(std::string label, MainWindow window) {
    windows_.emplace_back(std::move(label), std::move(window));
}

MainWindow* ShellWindows::find(std::string_view label) {
    return open_window(windows_, label);
}

const MainWindow* ShellWindows::find(std::string_view label) const {
    return open_window(windows_, label);
}

// The pointers point into windows_, so they hold only until a later add grows the vector.
std::vector<std::pair<std::string, MainWindow*>> ShellWindows::open_windows() {
    std::vector<std::pair<std::string, MainWindow*>> open;
    for (auto& [label, window] : windows_) {
        if (!window.state().destroyed) {
            open.emplace_back(label, &window);
        }
    }
    return open;
}

std::vector<std::string> ShellWindows::window_labels() const {
    std::vector<std::string> labels;
    for (const auto& [label, window] : windows_) {
        if (!window.state().destroyed) {
            labels.push_back(label);
        }
    }
    return labels;
}

std::optional<WindowState> ShellWindows::window(std::string_view label) const {
    const MainWindow* found = find(label);
    if (found == nullptr) {
        return std::nullopt;
    }
    return window_state(found->state());
}

std::vector<MonitorInfo> ShellWindows::monitors() const {
    std::vector<MonitorInfo> list;
    GdkDisplay* display = gdk_display_get_default();
    const int count = gdk_display_get_n_monitors(display);
    for (int i = 0; i < count; ++i) {
        list.push_back(monitor_info(gdk_display_get_monitor(display, i)));
    }
    return list;
}

// Returns nothing only when the display has no monitors at all.
std::optional<MonitorInfo> ShellWindows::primary_monitor() const {
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    // A display server may name no primary monitor; the first one stands in for it.
    if (monitor == nullptr && gdk_display_get_n_monitors(display) > 0) {
        monitor = gdk_display_get_monitor(display, 0);
    }
    if (monitor == nullptr) {
        return std::nullopt;
    }
    return monitor_info(monitor);
}

// The pointer's position is scaled by the factor of the monitor under it, or by 1 when no monitor
// is there.
std::optional<PhysicalPosition> ShellWindows::cursor_position() const {
    GdkDisplay* display = gdk_display_get_default();
    GdkSeat* seat = gdk_display_get_default_seat(display);
    GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
    if (pointer == nullptr) {
        return std::nullopt;
    }
    int x = 0;
    int y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, x, y);
    const int scale = monitor != nullptr ? gdk_monitor_get_scale_factor(monitor) : 1;
    return PhysicalPosition{physical(x, scale), physical(y, scale)};
}

// Returns false only when no open window has the label.
bool ShellWindows::toggle_maximize(std::string_view window_label) {
    MainWindow* found = find(window_label);
    if (found == nullptr) {
        return false;
    }
    GtkWindow* window = GTK_WINDOW(found->state().window.get());
    if (gtk_window_is_maximized(window)) {
        gtk_window_unmaximize(window);
    } else {
        gtk_window_maximize(window);
    }
    return true;
}

// Each web view takes its window's label. Its position is its origin translated into window
// coordinates, so a menu bar above it shows as a nonzero y.
std::vector<WebviewState> ShellWindows::webviews() const {
    std::vector<WebviewState> list;
    for (const auto& [label, window] : windows_) {
        if (window.state().destroyed) {
            continue;
        }
        GtkWidget* view = GTK_WIDGET(window.state().web_view.get());
        const int scale = gtk_widget_get_scale_factor(view);
        int x = 0;
        int y = 0;
        gtk_widget_translate_coordinates(view, window.state().window.get(), 0, 0, &x, &y);
        GtkAllocation allocation;
        gtk_widget_get_allocation(view, &allocation);
        list.push_back(WebviewState{
            .label = label,
            .window_label = label,
            .position = {physical(x, scale), physical(y, scale)},
            .size = {physical_length(allocation.width, scale), physical_length(allocation.height, scale)},
        });
    }
    return list;
}

// Fails unless developer extras are enabled in the view's settings.
std::expected<void, std::string> ShellWindows::toggle_devtools(std::string_view webview_label) {
    MainWindow* found = find(webview_label);
    if (found == nullptr) {
        return std::unexpected("no web view is labelled " + std::string(webview_label));
    }
    WebKitWebView* view = found->state().web_view.get();
    if (!webkit_settings_get_enable_developer_extras(webkit_web_view_get_settings(view))) {
        return std::unexpected(std::string("the web inspector is not enabled for this web view"));
    }
    WebKitWebInspector* inspector = webkit_web_view_get_inspector(view);
    // The inspector has its own web view only while it is open, so that is the test for closing
    // it.
    if (webkit_web_inspector_get_web_view(inspector) != nullptr) {
        webkit_web_inspector_close(inspector);
    } else {
        webkit_web_inspector_show(inspector);
    }
    return {};
}

// An unknown or closed label drops the script without reporting anything.
void ShellWindows::evaluate_script(std::string_view webview_label, std::string script) {
    if (MainWindow* found = find(webview_label); found != nullptr) {
        found->evaluate_script(script);
    }
}

} // namespace tolvarin
