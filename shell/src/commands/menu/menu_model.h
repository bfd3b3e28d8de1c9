#pragma once

#include "values/rgba_image.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvarin {

enum class MenuKind { menu, submenu, item, check, icon, predefined };

// One menu or menu entry that a page built. Menus and submenus hold their entries; an entry may sit in
// several menus at once, and stays in them after the page closes its resource.
struct MenuNode {
    std::uint32_t rid = 0;
    MenuKind kind = MenuKind::item;
    std::string id;
    std::string text;
    bool enabled = true;
    bool checked = false; // check entries
    std::optional<std::string> accelerator;
    std::shared_ptr<const RgbaImage> icon; // icon entries
    std::string predefined;                // predefined entries: "copy", "separator", ...
    std::vector<std::shared_ptr<MenuNode>> items;
    // The page callback that hears activations, and the web view it lives in.
    std::optional<std::uint32_t> handler;
    std::string webview_label;
};

// "Menu", "Submenu", "MenuItem", "Check", "Icon", "Predefined".
std::string_view menu_kind_name(MenuKind kind);
std::optional<MenuKind> menu_kind_from_name(std::string_view name);

// Whether `node` is `container` or lies anywhere inside it.
bool menu_contains(const MenuNode& container, const MenuNode& node);

} // namespace tolvarin
