#pragma once

#include <optional>
#include <string>

namespace tolvarin {

// One window of the configuration. The member defaults are the values a window takes when its settings leave
// a key out; sizes and positions are logical units, scaled by the monitor's scale factor.
struct WindowSettings {
    std::string label = "main";
    std::string url = "index.html"; // relative to the private origin
    std::string title;
    double width = 800;
    double height = 600; // inner size
    std::optional<double> x;
    std::optional<double> y; // absent: the window system places the window
    bool center = false;
    std::optional<double> min_width;
    std::optional<double> min_height;
    std::optional<double> max_width;
    std::optional<double> max_height;
    bool resizable = true;
    bool closable = true;
    bool decorations = true;
    bool visible = true;
    bool focus = true; // focused when shown
    bool focusable = true;
    bool create = true; // created as the event loop starts
    bool fullscreen = false;
    bool maximized = false;
    bool always_on_top = false;
    bool always_on_bottom = false;
    bool skip_taskbar = false;
    bool visible_on_all_workspaces = false;
    bool zoom_hotkeys_enabled = false;
    bool incognito = false; // true: the web view forgets its profile when the program ends
    bool javascript_disabled = false;
    std::optional<bool> devtools; // absent: the shell's default (off)
    std::optional<std::string> user_agent;
};

} // namespace tolvarin
