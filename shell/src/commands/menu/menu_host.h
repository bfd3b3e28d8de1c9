#pragma once

#include "commands/menu/menu_model.h"

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tolvarin {

// Called on the main thread when the user activates an entry of a menu the host shows.
using MenuActivation = std::function<void(const std::shared_ptr<MenuNode>& entry)>;

// Shows the menus pages build; the platform layer implements it. Every member is called on the main thread.
// The host keeps the menus it shows and rebuilds them when told that entries changed.
class MenuHost {
  public:
    virtual ~MenuHost() = default;

    // A context menu over the window, at a logical position within it (absent: at the pointer).
    virtual std::expected<void, std::string> popup(std::shared_ptr<const MenuNode> menu,
                                                   std::string_view window_label,
                                                   std::optional<std::pair<double, double>> position,
                                                   MenuActivation on_activate) = 0;
    // The menu bar of one window, or of every window.
    virtual std::expected<void, std::string> set_window_menu(std::string_view window_label,
                                                             std::shared_ptr<const MenuNode> menu,
                                                             MenuActivation on_activate) = 0;
    virtual std::expected<void, std::string> set_app_menu(std::shared_ptr<const MenuNode> menu,
                                                          MenuActivation on_activate) = 0;
    // Entries of shown menus changed (text, state, content).
    virtual void menus_changed() = 0;
};

} // namespace tolvarin
