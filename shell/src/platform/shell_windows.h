#pragma once

#include "commands/window/window_host.h"
#include "platform/main_window.h"

#include <string>
#include <utility>
#include <vector>

namespace tolvarin {

// The shell's open windows by label, as the built-in command groups see them. Each window has one web view
// of the same label. Every member runs on the main thread.
class ShellWindows final : public WindowHost {
  public:
    void add(std::string label, MainWindow window);
    // Nothing when no open window has that label.
    MainWindow* find(std::string_view label);
    const MainWindow* find(std::string_view label) const;
    std::vector<std::pair<std::string, MainWindow*>> open_windows();

    std::vector<std::string> window_labels() const override;
    std::optional<WindowState> window(std::string_view label) const override;
    std::vector<MonitorInfo> monitors() const override;
    std::optional<MonitorInfo> primary_monitor() const override;
    std::optional<PhysicalPosition> cursor_position() const override;
    bool toggle_maximize(std::string_view window_label) override;
    std::vector<WebviewState> webviews() const override;
    std::expected<void, std::string> toggle_devtools(std::string_view webview_label) override;
    void evaluate_script(std::string_view webview_label, std::string script) override;

  private:
    std::vector<std::pair<std::string, MainWindow>> windows_;
};

} // namespace tolvarin
