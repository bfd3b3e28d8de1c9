/*
 * Builds a WebKit web context whose website data is either ephemeral or kept in per-profile
 * folders under the user's data and cache directories, then registers each given scheme on that
 * context before returning it.
 */
#include "platform/gtk/web_context.h"

#include "platform/gtk/uri_scheme_registration.h"

namespace tolvarin {
namespace {

GObjectPtr<WebKitWebsiteDataManager> persistent_profile(const std::string& profile_name) {
    // For example, profile "app" with a data directory of ~/.local/share gives ~/.local/share/app;
    // the cache folder is built the same way under the cache directory.
    GCharPtr data_folder(g_build_filename(g_get_user_data_dir(), profile_name.c_str(), nullptr));
    GCharPtr cache_folder(g_build_filename(g_get_user_cache_dir(), profile_name.c_str(), nullptr));
    auto manager = GObjectPtr<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new(
        "base-data-directory", data_folder.get(), "base-cache-directory", cache_folder.get(), nullptr));
    // Local storage follows the base folders by itself; cookies are kept in memory unless given a file.
    GCharPtr cookie_file(g_build_filename(data_folder.get(), "cookies.sqlite", nullptr));
    // The cookie database is kept as a SQLite file inside the profile's data folder, so cookies
    // last between runs.
    webkit_cookie_manager_set_persistent_storage(
        webkit_website_data_manager_get_cookie_manager(manager.get()), cookie_file.get(),
        WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    return manager;
}

} // namespace

GObjectPtr<WebKitWebContext> create_web_context(const std::string& profile_name, bool ephemeral,
                                                std::vector<UriScheme> schemes) {
    // An ephemeral context ignores profile_name and writes nothing to disk.
    auto manager =
        ephemeral ? GObjectPtr<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new_ephemeral())
                  : persistent_profile(profile_name);
    auto context =
        GObjectPtr<WebKitWebContext>::adopt(webkit_web_context_new_with_website_data_manager(manager.get()));
    // Each scheme is moved into register_uri_scheme, which keeps its own heap copy for the
    // context's lifetime.
    for (UriScheme& scheme : schemes) {
        register_uri_scheme(context.get(), std::move(scheme));
    }
    return context;
}

} // namespace tolvarin
