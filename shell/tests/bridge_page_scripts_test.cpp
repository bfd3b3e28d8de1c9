/*
 * Checks the scripts injected into every page. render_bridge_script fills a template's
 * placeholders with the launch key as a JSON string, the protocol names as JSON, and a serializer
 * function as code. render_page_scripts then puts the scripts in injection order: two fixed ones,
 * the bridge, and the command groups' scripts as given. The labels script carries the window and
 * web view labels as JSON strings.
 */
#include "bridge/page_scripts.h"

#include <gtest/gtest.h>

namespace tolvarin {
namespace {

// Counts overlapping matches too, because each search starts one byte after the last hit.
std::size_t occurrences(const std::string& text, std::string_view part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST(BridgeScript, CarriesTheKeyOnceAsAJsonTextAndNoPlaceholders) {
    // The key holds a quote, a backslash and a closing script tag. This shows it is written
    // escaped as a JSON string, and exactly once.
    const std::string key = R"(ab"c\d</script>e12345)";
    const std::string script = render_bridge_script(key);
    EXPECT_EQ(occurrences(script, R"("ab\"c\\d</script>e12345")"), 1U);
    EXPECT_EQ(script.find("__TOLVARIN_LAUNCH_KEY__"), std::string::npos);
    EXPECT_EQ(script.find("__TOLVARIN_PROTOCOL__"), std::string::npos);
    EXPECT_EQ(script.find("__TOLVARIN_SERIALIZE__"), std::string::npos);
    // The serialiser is inserted as code, and the protocol names the shell reads.
    EXPECT_NE(script.find("function serializeForShell(value)"), std::string::npos);
    EXPECT_NE(script.find(R"("invocationKeyHeader":"Tolvarin-Invoke-Key")"), std::string::npos);
    EXPECT_NE(script.find(R"("messageHandler":"tolvarinIpc")"), std::string::npos);
}

TEST(BridgeScript, InsertsValuesAsTheyAreEvenWhenTheyLookLikePlaceholders) {
    // A value is not scanned again for placeholders once inserted. So a key that reads like one
    // stays a plain string, and the real protocol placeholder is still filled.
    const std::string script = render_bridge_script("__TOLVARIN_PROTOCOL__");
    EXPECT_EQ(occurrences(script, R"("__TOLVARIN_PROTOCOL__")"), 1U);
    EXPECT_NE(script.find(R"("scheme":"ipc")"), std::string::npos);
}

TEST(PageScripts, ComeInInjectionOrderWithTheLabels) {
    const std::string bridge = render_bridge_script("k");
    const std::vector<std::string> groups{opener_page_script(), path_page_script(), event_page_script(),
                                          window_page_script()};
    // Seven scripts: two fixed ones, the bridge, and the four groups. The quote in the web view
    // label comes out escaped, like the key's.
    const auto scripts = render_page_scripts(bridge, "main", R"(web"view)", groups);
    ASSERT_EQ(scripts.size(), 7U);
    EXPECT_NE(scripts[0].find("'isTolvarinShell'"), std::string::npos);
    EXPECT_NE(scripts[0].find("'__TOLVARIN_BRIDGE__'"), std::string::npos);
    EXPECT_NE(scripts[1].find(R"(const windowLabel = "main")"), std::string::npos);
    EXPECT_NE(scripts[1].find(R"(const webviewLabel = "web\"view")"), std::string::npos);
    EXPECT_EQ(scripts[2], bridge);
    EXPECT_EQ(std::vector<std::string>(scripts.begin() + 3, scripts.end()), groups);
    EXPECT_NE(scripts[3].find("plugin:opener|open_url"), std::string::npos);
    EXPECT_NE(scripts[4].find("sep: '/', delimiter: ':'"), std::string::npos);
}

} // namespace
} // namespace tolvarin
