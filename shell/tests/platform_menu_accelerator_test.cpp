/*
 * Checks that menu accelerator texts parse into a GDK key value and a modifier mask, and that
 * texts naming no usable key give no result.
 */
#include "platform/gtk/menu_accelerator.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

namespace tolvarin {
namespace {

// One expected parse: the text, and the key and modifiers it must give.
struct AcceleratorCase {
    const char* text;
    guint key;
    GdkModifierType modifiers;
};

TEST(MenuAccelerator, ReadsModifiersAndKeysAsPagesWriteThem) {
    const auto control_shift = GdkModifierType(GDK_CONTROL_MASK | GDK_SHIFT_MASK);
    // The cases cover modifier names in any case, both CmdOrCtrl spellings reading as Control,
    // named keys such as Enter and Space, a plus sign used as the key after the separator, and a
    // key with no modifiers.
    for (const AcceleratorCase& c : {
             AcceleratorCase{"CmdOrCtrl+Shift+S", GDK_KEY_s, control_shift},
             AcceleratorCase{"commandorcontrol+shift+s", GDK_KEY_s, control_shift},
             AcceleratorCase{"Alt+F4", GDK_KEY_F4, GDK_MOD1_MASK},
             AcceleratorCase{"Super+Enter", GDK_KEY_Return, GDK_SUPER_MASK},
             AcceleratorCase{"Ctrl+Space", GDK_KEY_space, GDK_CONTROL_MASK},
             AcceleratorCase{"Ctrl++", GDK_KEY_plus, GDK_CONTROL_MASK},
             AcceleratorCase{"Delete", GDK_KEY_Delete, GdkModifierType(0)},
         }) {
        const auto parsed = parse_menu_accelerator(c.text);
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(parsed->key, c.key) << c.text;
        EXPECT_EQ(parsed->modifiers, c.modifiers) << c.text;
    }
}

TEST(MenuAccelerator, RefusesTextsThatNameNoKey) {
    // A trailing separator, modifiers with no key, an unknown modifier and an unknown key name
    // each give no result rather than a partial one.
    for (const char* text : {"", "Ctrl+", "Ctrl+Shift", "Hyper+S", "Ctrl+NoSuchKey"}) {
        EXPECT_FALSE(parse_menu_accelerator(text).has_value()) << text;
    }
}

} // namespace
} // namespace tolvarin
