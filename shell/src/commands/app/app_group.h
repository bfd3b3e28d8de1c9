#pragma once

#include "bridge/command_group.h"

#include <string>

namespace tolvarin {

// What the application queries answer, taken from the compiled-in configuration.
struct AppIdentity {
    std::string name;          // "Tolvarin"
    std::string version;       // "0.1.0"
    std::string identifier;    // "ca.tolvarin.app"
    std::string shell_version; // the version of the shell's own window layer
};

// The `app` group: name, version, identifier, the shell's version and the window capabilities. It raises no
// application events, so registering a listener for them is refused with a text that says so.
CommandGroup make_app_group(AppIdentity identity);

} // namespace tolvarin
