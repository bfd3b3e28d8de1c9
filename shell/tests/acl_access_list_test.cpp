/*
 * Tests CallOrigin::of_page and the compiled-in resolved access list: which page addresses count
 * as local, the list's exact contents, and check_command_access's decisions by key, window and
 * origin. A hand-built list checks that matching entries come back in stored order and that a
 * matching denial wins over an allowing entry.
 */
#include "acl/access_list.h"

#include <gtest/gtest.h>

namespace tolvarin {
namespace {

const CallOrigin local_page = CallOrigin::of_page("tolvarin://localhost/index.html");
const CallOrigin remote_page = CallOrigin::of_page("https://example.com/");

TEST(CallOrigin, OnlyTheShellsOwnPagesAreLocal) {
    // Local takes exactly the lowercase scheme, host localhost and a path; no trailing slash, a
    // longer host, another host or scheme, an uppercase scheme or an empty text gives a non-local
    // origin that keeps the address unchanged.
    EXPECT_TRUE(CallOrigin::of_page("tolvarin://localhost/").local);
    EXPECT_TRUE(CallOrigin::of_page("tolvarin://localhost/assets/x.js?y#z").local);
    for (const char* address :
         {"tolvarin://localhost", "tolvarin://localhost.example.com/", "tolvarin://other/",
          "http://localhost/", "TOLVARIN://localhost/", "about:blank", ""}) {
        const CallOrigin origin = CallOrigin::of_page(address);
        EXPECT_FALSE(origin.local) << address;
        EXPECT_EQ(origin.url, address);
    }
}

TEST(ResolvedAccessList, HoldsTheNinetySevenKeysEachWithOneLocalEntryForMain) {
    const ResolvedAccessList list = build_resolved_access_list();
    // Every key has exactly one entry: a local origin, window "main" only and no webview labels.
    ASSERT_EQ(list.allowed_commands.size(), 97U);
    for (const auto& [key, entries] : list.allowed_commands) {
        ASSERT_EQ(entries.size(), 1U) << key;
        const AccessEntry& entry = entries.front();
        EXPECT_TRUE(entry.origin.local) << key;
        EXPECT_EQ(entry.windows, std::vector<std::string>{"main"}) << key;
        EXPECT_TRUE(entry.webviews.empty()) << key;
        // Only these three fs keys carry the downloads scope; every other key has no scope.
        const bool scoped =
            key == "plugin:fs|open" || key == "plugin:fs|write" || key == "plugin:fs|write_file";
        EXPECT_EQ(entry.scope_id, scoped ? std::optional<std::uint64_t>(DOWNLOADS_SCOPE) : std::nullopt)
            << key;
    }
    EXPECT_TRUE(list.denied_commands.empty());
    EXPECT_FALSE(list.check_own_commands);
    // The downloads scope allows the download folder itself and everything beneath it.
    const ScopeSet downloads{{{"path", "$DOWNLOAD"}, {"path", "$DOWNLOAD/**/*"}}, {}};
    EXPECT_EQ(list.command_scopes, (std::map<std::uint64_t, ScopeSet>{{DOWNLOADS_SCOPE, downloads}}));
    ASSERT_EQ(list.global_scopes.size(), 1U);
    // The only global scope is the opener's, allowing exactly these four URL patterns in this
    // order.
    EXPECT_EQ(list.global_scopes.at("opener").allowed,
              (std::vector<ScopeEntry>{
                  {"url", "mailto:*"}, {"url", "tel:*"}, {"url", "http://*"}, {"url", "https://*"}}));
}

// One parameter case: an absent refusal means the call must be allowed.
struct AccessCase {
    const char* key;
    const char* window;
    const CallOrigin* origin;
    std::optional<AccessRefusal> refusal;
};

// Lets GoogleTest print a failing case as its key, window and kind of page.
void PrintTo(const AccessCase& c, std::ostream* out) {
    *out << c.key << " from window " << c.window
         << (c.origin->local ? " on a local page" : " on a remote page");
}

class CheckCommandAccess : public testing::TestWithParam<AccessCase> {};

TEST_P(CheckCommandAccess, DecidesByKeyWindowAndOrigin) {
    const ResolvedAccessList list = build_resolved_access_list();
    const AccessCase& c = GetParam();
    // The window label is passed as both the window and the webview label.
    const auto result = check_command_access(list, c.key, c.window, c.window, *c.origin);
    if (c.refusal) {
        ASSERT_FALSE(result) << c.key;
        EXPECT_EQ(result.error(), *c.refusal) << c.key;
    } else {
        ASSERT_TRUE(result) << c.key;
        // The compiled-in list holds one entry per key, so an allowed key matches exactly one.
        EXPECT_EQ(result->size(), 1U);
    }
}

// Keys match case-sensitively and a bare plugin name is not a key, so both give not_listed; a
// listed key from another window or a remote page gives no_matching_entry.
INSTANTIATE_TEST_SUITE_P(
    CompiledInList, CheckCommandAccess,
    testing::Values(
        AccessCase{"plugin:fs|write_file", "main", &local_page, std::nullopt},
        AccessCase{"plugin:fs|open", "main", &local_page, std::nullopt},
        AccessCase{"plugin:path|join", "main", &local_page, std::nullopt},
        AccessCase{"plugin:window|internal_toggle_maximize", "main", &local_page, std::nullopt},
        AccessCase{"plugin:tray|new", "main", &local_page, std::nullopt},
        AccessCase{"plugin:fs|read_file", "main", &local_page, AccessRefusal::not_listed},
        AccessCase{"plugin:fs|write_text_file", "main", &local_page, AccessRefusal::not_listed},
        AccessCase{"plugin:window|close", "main", &local_page, AccessRefusal::not_listed},
        AccessCase{"plugin:fs", "main", &local_page, AccessRefusal::not_listed},
        AccessCase{"plugin:FS|write_file", "main", &local_page, AccessRefusal::not_listed},
        AccessCase{"plugin:fs|Write_file", "main", &local_page, AccessRefusal::not_listed},
        AccessCase{"greet", "main", &local_page, AccessRefusal::not_listed},
        AccessCase{"plugin:fs|write_file", "other", &local_page, AccessRefusal::no_matching_entry},
        AccessCase{"plugin:fs|write_file", "main", &remote_page, AccessRefusal::no_matching_entry}));

TEST(CheckCommandAccess, KeepsMatchingEntriesInStoredOrderAndHonoursDenials) {
    ResolvedAccessList list;
    // Fields in order: origin, window labels, webview labels, scope id.
    const AccessEntry other_window{CallOrigin{}, {"settings"}, {}, std::nullopt};
    const AccessEntry any_window{CallOrigin{}, {"*"}, {}, 7};
    const AccessEntry by_webview{CallOrigin{}, {}, {"main"}, 8};
    const AccessEntry remote{CallOrigin{false, "https://*.example.com/*"}, {"main"}, {}, std::nullopt};
    list.allowed_commands["plugin:x|y"] = {other_window, any_window, by_webview, remote};
    list.denied_commands["plugin:x|y"] = {
        AccessEntry{CallOrigin{false, "https://evil.example.com/*"}, {}, {}, {}}};

    // For the local page, other_window fails on its window and remote fails on its origin;
    // any_window matches through "*" and by_webview through its webview label, in stored order.
    const auto local = check_command_access(list, "plugin:x|y", "main", "main", local_page);
    ASSERT_TRUE(local);
    EXPECT_EQ(*local, (std::vector<AccessEntry>{any_window, by_webview}));

    // From a remote page that fits the pattern, only the remote entry applies; the entries built
    // with CallOrigin{} match the local page but not this one.
    const auto allowed_remote = check_command_access(list, "plugin:x|y", "main", "main",
                                                     CallOrigin::of_page("https://app.example.com/p"));
    ASSERT_TRUE(allowed_remote);
    EXPECT_EQ(*allowed_remote, std::vector<AccessEntry>{remote});

    // A denial needs only its origin to match, whatever the window.
    const auto denied = check_command_access(list, "plugin:x|y", "main", "main",
                                             CallOrigin::of_page("https://evil.example.com/p"));
    // evil.example.com also fits the allowing remote pattern, yet the matching denial refuses the
    // call with AccessRefusal::denied.
    ASSERT_FALSE(denied);
    EXPECT_EQ(denied.error(), AccessRefusal::denied);
}

} // namespace
} // namespace tolvarin
