#pragma once

#include "commands/menu/menu_host.h"
#include "platform/shell_windows.h"

#include <memory>
#include <string>
#include <vector>

namespace tolvarin {

// Shows the menus pages build as GTK menus: context menus over a window, and menu bars above a window's
// web view. This desktop has no menu of the application apart from its windows, so the application menu is
// the menu bar of every window that has none of its own. Every member runs on the main thread.
class ShellMenus final : public MenuHost {
  public:
    explicit ShellMenus(ShellWindows& windows);
    ShellMenus(const ShellMenus&) = delete;
    ShellMenus& operator=(const ShellMenus&) = delete;
    ~ShellMenus() override;

    std::expected<void, std::string> popup(std::shared_ptr<const MenuNode> menu,
                                           std::string_view window_label,
                                           std::optional<std::pair<double, double>> position,
                                           MenuActivation on_activate) override;
    std::expected<void, std::string> set_window_menu(std::string_view window_label,
                                                     std::shared_ptr<const MenuNode> menu,
                                                     MenuActivation on_activate) override;
    std::expected<void, std::string> set_app_menu(std::shared_ptr<const MenuNode> menu,
                                                  MenuActivation on_activate) override;
    void menus_changed() override;

    struct Bar;

  private:
    struct ShownMenu {
        std::shared_ptr<const MenuNode> menu;
        std::shared_ptr<const MenuActivation> on_activate;
    };
    void show_bars();

    ShellWindows& windows_;
    std::optional<ShownMenu> app_menu_;
    std::vector<std::pair<std::string, ShownMenu>> window_menus_;
    std::vector<std::unique_ptr<Bar>> bars_;
    // Rebuilding waits for the loop, so that an entry is never destroyed while it is being activated.
    std::shared_ptr<bool> rebuild_queued_ = std::make_shared<bool>(false);
};

} // namespace tolvarin
