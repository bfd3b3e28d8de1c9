#pragma once

#include <gdk/gdk.h>
#include <optional>
#include <string_view>

namespace tolvarin {

struct MenuAccelerator {
    guint key = 0;
    GdkModifierType modifiers = GdkModifierType(0);
};

// Reads a page's accelerator text, modifiers and a key joined by "+" ("CmdOrCtrl+Shift+S", "Alt+F4",
// "Ctrl+Space"); modifier and key names in any letter case. "Cmd", "Command", "CmdOrCtrl",
// "CommandOrControl", "Ctrl" and "Control" all mean Control on this desktop; "Super" and "Meta" the Super
// key; "Alt" and "Option" Alt. Nothing for a text that names no key, or an unknown modifier or key.
std::optional<MenuAccelerator> parse_menu_accelerator(std::string_view text);

} // namespace tolvarin
