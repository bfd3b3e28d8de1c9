/*
 * Assembles the start-up context from the compiled configuration, the icon decoder handed in, the
 * package details, the permission catalogue and the access list, and moves each into the
 * aggregate. The package details are the only part checked here: a version that fails to parse
 * stops the process before the catalogue and access list are built.
 */
#include "app/application_context.h"

#include "app/fatal_stop.h"

#include <utility>

namespace tolvarin {

ApplicationContext build_application_context(EmbeddedFiles files, const WindowIconLoader& load_window_icon) {
    ShellConfiguration configuration = compiled_configuration();
    std::optional<RgbaImage> icon = load_window_icon();
    auto package = compiled_package_details();
    if (!package) {
        fatal_stop(package.error());
    }
    PermissionCatalogue permissions = build_permission_catalogue();
    ResolvedAccessList access_list = build_resolved_access_list();
    return ApplicationContext{
        .configuration = std::move(configuration),
        .files = std::move(files),
        .default_window_icon = std::move(icon),
        .package = std::move(*package),
        .permissions = std::move(permissions),
        .access_list = std::move(access_list),
    };
}

} // namespace tolvarin
