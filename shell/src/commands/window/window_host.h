#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvarin {

// Positions and sizes in physical pixels, as the window system reports them.
struct PhysicalPosition {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const PhysicalPosition&) const = default;
};

struct PhysicalSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool operator==(const PhysicalSize&) const = default;
};

struct MonitorInfo {
    std::optional<std::string> name;
    PhysicalPosition position;
    PhysicalSize size;
    PhysicalPosition work_area_position;
    PhysicalSize work_area_size;
    double scale_factor = 1.0;
    bool operator==(const MonitorInfo&) const = default;
};

enum class Theme { light, dark };

// What a window query needs to know about one window at the moment it is asked.
struct WindowState {
    std::string title;
    PhysicalPosition inner_position;
    PhysicalPosition outer_position;
    PhysicalSize inner_size;
    PhysicalSize outer_size;
    double scale_factor = 1.0;
    bool fullscreen = false;
    bool minimized = false;
    bool maximized = false;
    bool focused = false;
    bool decorated = true;
    bool resizable = true;
    bool maximizable = true;
    bool minimizable = true;
    bool closable = true;
    bool visible = true;
    bool enabled = true;
    bool always_on_top = false;
    std::optional<Theme> theme;
    std::optional<MonitorInfo> current_monitor;
};

struct WebviewState {
    std::string label;
    std::string window_label;
    PhysicalPosition position; // within its window
    PhysicalSize size;
};

// The windows, web views and monitors of the running shell, as the built-in command groups see them. The
// platform layer implements it; every member is called on the main thread.
class WindowHost {
  public:
    virtual ~WindowHost() = default;

    virtual std::vector<std::string> window_labels() const = 0;
    // Nothing when no window has that label.
    virtual std::optional<WindowState> window(std::string_view label) const = 0;
    virtual std::vector<MonitorInfo> monitors() const = 0;
    virtual std::optional<MonitorInfo> primary_monitor() const = 0;
    // Nothing when the desktop does not tell (some display servers keep the pointer to themselves).
    virtual std::optional<PhysicalPosition> cursor_position() const = 0;
    // False when no window has that label.
    virtual bool toggle_maximize(std::string_view window_label) = 0;

    virtual std::vector<WebviewState> webviews() const = 0;
    // Failure: why the inspector cannot be shown (none in this build, no such web view).
    virtual std::expected<void, std::string> toggle_devtools(std::string_view webview_label) = 0;
    // Runs a script in the page that the web view shows; nothing happens when no web view has that label.
    virtual void evaluate_script(std::string_view webview_label, std::string script) = 0;
};

} // namespace tolvarin
