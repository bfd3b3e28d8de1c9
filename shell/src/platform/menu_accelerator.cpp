/*
 * Turns accelerator texts such as "Ctrl+Shift+S" into a GDK modifier mask and key value. The text
 * is split at each "+": every part but the last must be a known modifier name, matched without
 * regard to ASCII case, and the last part is the key. A single character is taken as its lowercase
 * Unicode key value, while a longer name goes through a table of page-style aliases and then GDK's
 * key names. Any unknown modifier or key fails the whole accelerator.
 */
#include "platform/gtk/menu_accelerator.h"

#include "text/ascii_case.h"

#include <array>
#include <string>

namespace tolvarin {
namespace {

// Every command and control spelling maps to Control, so an accelerator reads the same on this
// desktop as it does elsewhere; "meta" alone goes to Super.
std::optional<GdkModifierType> modifier(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, GdkModifierType>, 10> names{{
        {"cmdorctrl", GDK_CONTROL_MASK},
        {"commandorcontrol", GDK_CONTROL_MASK},
        {"cmd", GDK_CONTROL_MASK},
        {"command", GDK_CONTROL_MASK},
        {"ctrl", GDK_CONTROL_MASK},
        {"control", GDK_CONTROL_MASK},
        {"shift", GDK_SHIFT_MASK},
        {"alt", GDK_MOD1_MASK},
        {"option", GDK_MOD1_MASK},
        {"super", GDK_SUPER_MASK},
    }};
    const std::string key = ascii_lowercase(name);
    if (key == "meta") {
        return GDK_SUPER_MASK;
    }
    for (const auto& [known, mask] : names) {
        if (known == key) {
            return mask;
        }
    }
    return std::nullopt;
}

// Key names as pages write them, where they differ from the desktop's own key names.
std::string key_name(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 12> aliases{{
        {"enter", "Return"},
        {"return", "Return"},
        {"esc", "Escape"},
        {"escape", "Escape"},
        {"space", "space"},
        {"backspace", "BackSpace"},
        {"delete", "Delete"},
        {"up", "Up"},
        {"down", "Down"},
        {"left", "Left"},
        {"right", "Right"},
        {"tab", "Tab"},
    }};
    const std::string key = ascii_lowercase(name);
    // Only the aliases are matched without regard to case; any other name goes to GDK exactly as
    // written.
    for (const auto& [alias, desktop] : aliases) {
        if (alias == key) {
            return std::string(desktop);
        }
    }
    return std::string(name);
}

guint key_value(std::string_view name) {
    if (name.size() == 1) {
        // A single character is lowercased, so "S" and "s" give the same key; Shift must be named
        // as a modifier.
        return gdk_unicode_to_keyval(static_cast<guint32>(static_cast<unsigned char>(ascii_lower(name[0]))));
    }
    const guint key = gdk_keyval_from_name(key_name(name).c_str());
    // An unknown key name gives 0, which parse_menu_accelerator takes as failure.
    return key == GDK_KEY_VoidSymbol ? 0 : key;
}

} // namespace

std::optional<MenuAccelerator> parse_menu_accelerator(std::string_view text) {
    MenuAccelerator accelerator;
    while (true) {
        // A "+" right at the end is the key itself ("Ctrl++").
        const std::size_t plus = text.size() > 1 ? text.find('+', 0) : std::string_view::npos;
        if (plus == std::string_view::npos || plus + 1 == text.size()) {
            accelerator.key = key_value(text);
            if (accelerator.key == 0) {
                return std::nullopt;
            }
            return accelerator;
        }
        const auto mask = modifier(text.substr(0, plus));
        if (!mask) {
            return std::nullopt;
        }
        // Modifiers are ORed together, so naming one twice changes nothing.
        accelerator.modifiers = GdkModifierType(accelerator.modifiers | *mask);
        text.remove_prefix(plus + 1);
    }
}

} // namespace tolvarin
