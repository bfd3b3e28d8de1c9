/*
 * Maps menu kinds to and from the names pages use, and tests whether one node lies inside another.
 * Both name lookups search the one kind table.
 */
#include "commands/menu/menu_model.h"

#include <array>
#include <utility>

namespace tolvarin {
namespace {

constexpr std::array<std::pair<MenuKind, std::string_view>, 6> kind_names{{
    {MenuKind::menu, "Menu"},
    {MenuKind::submenu, "Submenu"},
    {MenuKind::item, "MenuItem"},
    {MenuKind::check, "Check"},
    {MenuKind::icon, "Icon"},
    {MenuKind::predefined, "Predefined"},
}};

} // namespace

std::string_view menu_kind_name(MenuKind kind) {
    for (const auto& [known, name] : kind_names) {
        if (known == kind) {
            return name;
        }
    }
    // Reached only for a value outside the six enumerators, and answers an empty name.
    return {};
}

std::optional<MenuKind> menu_kind_from_name(std::string_view name) {
    for (const auto& [kind, known] : kind_names) {
        if (known == name) {
            return kind;
        }
    }
    return std::nullopt;
}

// Walks depth-first and compares addresses, so it finds the very node and not an equal one. It
// relies on the tree holding no cycle, which MenuState::entries refuses to create.
bool menu_contains(const MenuNode& container, const MenuNode& node) {
    if (&container == &node) {
        return true;
    }
    for (const auto& item : container.items) {
        if (menu_contains(*item, node)) {
            return true;
        }
    }
    return false;
}

} // namespace tolvarin
