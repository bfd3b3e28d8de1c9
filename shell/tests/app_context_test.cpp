/*
 * Checks that build_application_context joins the built-in configuration, window and package
 * values with the embedded file table and icon loader it is given. The expected strings and
 * numbers are the ones this program is built with.
 */
#include "app/application_context.h"
#include "file_scheme.h"
#include "platform/default_window_icon.h"

#include <gtest/gtest.h>

namespace tolvarin {
namespace {

TEST(ApplicationContext, GathersTheCompiledInValuesAndTheGivenFiles) {
    // Static storage keeps the entries alive beyond the context. The pointer check further down
    // shows that the context refers to this same array.
    static constexpr EmbeddedFile entries[] = {{"/index.html", {}}};
    EmbeddedFiles files{.entries = entries, .hash_key = 7, .displacements = {}, .script_hashes = {}};

    const ApplicationContext context = build_application_context(files, load_default_window_icon);

    EXPECT_EQ(context.configuration.product_name, "Tolvarin");
    EXPECT_EQ(context.configuration.version, "0.1.0");
    EXPECT_EQ(context.configuration.identifier, "ca.tolvarin.app");
    ASSERT_EQ(context.configuration.windows.size(), 1u);
    const WindowSettings& main = context.configuration.windows.front();
    EXPECT_EQ(main.label, "main");
    EXPECT_EQ(main.title, "Tolvarin");
    // The start address is formed from the private scheme, the host "localhost" and the window's
    // page.
    EXPECT_EQ(window_start_uri(main), "tolvarin://localhost/index.html");
    EXPECT_EQ(main.width, 800);
    EXPECT_EQ(main.height, 600);
    EXPECT_FALSE(main.center);
    EXPECT_TRUE(main.resizable && main.visible && main.focus && main.create);
    EXPECT_FALSE(main.zoom_hotkeys_enabled || main.incognito);

    EXPECT_EQ(context.files.entries.data(), entries);
    EXPECT_EQ(context.files.hash_key, 7u);

    EXPECT_EQ(context.package.name, "Tolvarin");
    EXPECT_EQ(context.package.short_name, "tolvarin");
    // The package version is the parsed form of the configured "0.1.0", with no prerelease and no
    // build part.
    EXPECT_EQ(context.package.version, (SemanticVersion{0, 1, 0, "", ""}));

    // The default icon loader must return an icon.
    ASSERT_TRUE(context.default_window_icon.has_value());
}

} // namespace
} // namespace tolvarin
