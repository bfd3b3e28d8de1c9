/*
 * Builds the shell's fixed configuration in code: product name, version, identifier and a single
 * main window whose other settings keep their defaults.
 */
#include "app/shell_configuration.h"

namespace tolvarin {

ShellConfiguration compiled_configuration() {
    WindowSettings main_window;
    main_window.title = "Tolvarin";
    return ShellConfiguration{
        .product_name = "Tolvarin",
        .version = "0.1.0",
        .identifier = "ca.tolvarin.app",
        .windows = {main_window},
    };
}

} // namespace tolvarin
