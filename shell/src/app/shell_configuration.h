#pragma once

#include "values/window_settings.h"

#include <string>
#include <vector>

namespace tolvarin {

// What the shell knows about itself. It is compiled in: the program reads no configuration file.
struct ShellConfiguration {
    std::string product_name;
    std::string version;
    std::string identifier; // reverse-domain form; also names the web view's profile folders
    std::vector<WindowSettings> windows;
};

ShellConfiguration compiled_configuration();

} // namespace tolvarin
