#pragma once

#include "acl/access_list.h"
#include "app/package_details.h"
#include "app/shell_configuration.h"
#include "assets/embedded_files.h"
#include "permissions/permission_catalogue.h"
#include "values/rgba_image.h"

#include <functional>
#include <optional>

namespace tolvarin {

// Everything the shell knows at start, built once and read-only afterwards. Members are in the order in
// which build_application_context produces them.
struct ApplicationContext {
    ShellConfiguration configuration;
    EmbeddedFiles files;
    std::optional<RgbaImage> default_window_icon;
    PackageDetails package;
    PermissionCatalogue permissions;
    ResolvedAccessList access_list;
};

// Decodes the window icon compiled into the program. Only the platform layer reads image formats, so start-up
// hands its decoder in.
using WindowIconLoader = std::function<std::optional<RgbaImage>()>;

// Builds the context from the compiled-in values; reads no file. Runs on the context thread. A compiled-in
// value that does not parse is a broken build, and stops the process.
ApplicationContext build_application_context(EmbeddedFiles files, const WindowIconLoader& load_window_icon);

} // namespace tolvarin
