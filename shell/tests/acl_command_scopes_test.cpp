/*
 * Tests how a command's scopes are gathered and how path and address checks use them. scopes_of
 * resolves the access list, grants one plugin command with "main" passed for both labels, and
 * collects that command's allow and deny entries together with its plugin group's global scope.
 * The path and address tests pass those collected scopes to is_path_allowed and is_url_allowed.
 * Path checks swap $DOWNLOAD for a given folder, and glob characters inside that folder must match
 * only themselves.
 */
#include "acl/command_scopes.h"

#include <gtest/gtest.h>

namespace tolvarin {
namespace {

CommandScopes scopes_of(const std::string& key) {
    const ResolvedAccessList list = build_resolved_access_list();
    const auto granted = check_command_access(list, key, "main", "main", CallOrigin{});
    // The key is streamed into the message so a failing grant names the command.
    EXPECT_TRUE(granted) << key;
    // "plugin:" is 7 characters long, so the group runs from index 7 up to the '|'. For
    // "plugin:fs|write_file", find('|') is 9, which gives "fs".
    const std::string_view group = std::string_view(key).substr(7, key.find('|') - 7);
    return scopes_for_command(list, group, *granted);
}

// write_file's own entries come first, in order, and the group's global scope follows them.
TEST(ScopesForCommand, GathersCommandScopesThenTheGroupsGlobalScope) {
    EXPECT_EQ(scopes_of("plugin:fs|write_file").allowed,
              (std::vector<ScopeEntry>{{"path", "$DOWNLOAD"}, {"path", "$DOWNLOAD/**/*"}}));
    EXPECT_EQ(scopes_of("plugin:opener|open_url").allowed.size(), 4U);
    // A command with no scopes anywhere gives an empty CommandScopes, with nothing allowed and
    // nothing denied.
    EXPECT_EQ(scopes_of("plugin:path|join"), CommandScopes{});
}

struct PathCase {
    const char* downloads;
    const char* path;
    bool allowed;
};

// GoogleTest calls this to name a failing parameter, so the output shows readable text instead of
// raw bytes.
void PrintTo(const PathCase& c, std::ostream* out) {
    *out << '"' << c.path << "\" with Downloads at " << c.downloads;
}

class PathScope : public testing::TestWithParam<PathCase> {};

TEST_P(PathScope, AllowsTheDownloadsFolderAndWhatLiesBelowIt) {
    const PathCase& c = GetParam();
    EXPECT_EQ(is_path_allowed(scopes_of("plugin:fs|write_file"), c.path, {{"$DOWNLOAD", c.downloads}}),
              c.allowed)
        << c.path << " with Downloads at " << c.downloads;
}

// Extra or "." slashes, and a trailing slash on the folder, are still accepted. Any "..", even one
// that stays inside Downloads, is refused, and so are relative paths, empty paths and sibling
// folders that only share the prefix. A folder that contains '*' or '[D]' matches only its literal
// name.
INSTANTIATE_TEST_SUITE_P(
    DownloadsScope, PathScope,
    testing::Values(PathCase{"/home/ann/Downloads", "/home/ann/Downloads", true},
                    PathCase{"/home/ann/Downloads", "/home/ann/Downloads/", true},
                    PathCase{"/home/ann/Downloads", "/home/ann/Downloads/export.xlsx", true},
                    PathCase{"/home/ann/Downloads", "/home/ann/Downloads/a b/ü.pdf", true},
                    PathCase{"/home/ann/Downloads", "/home/ann/Downloads//./x.pdf", true},
                    PathCase{"/home/ann/Downloads/", "/home/ann/Downloads/x.pdf", true},
                    PathCase{"/home/ann/Downloads", "/home/ann/Downloads2/x.pdf", false},
                    PathCase{"/home/ann/Downloads", "/home/ann/x.pdf", false},
                    PathCase{"/home/ann/Downloads", "/home/ann/Downloads/../.bashrc", false},
                    PathCase{"/home/ann/Downloads", "/home/ann/Downloads/a/../b", false},
                    PathCase{"/home/ann/Downloads", "Downloads/x.pdf", false},
                    PathCase{"/home/ann/Downloads", "", false},
                    PathCase{"/home/ann/Down*", "/home/ann/Downloads/x.pdf", false},
                    PathCase{"/home/ann/Down*", "/home/ann/Down*/x.pdf", true},
                    PathCase{"/home/ann/[D]l", "/home/ann/Dl/x.pdf", false},
                    PathCase{"/home/ann/[D]l", "/home/ann/[D]l/x.pdf", true}));

TEST(PathScope, MissingFolderVariablesAndDenialsRefuse) {
    // The first braces hold the allowed entries and the second the denied ones.
    CommandScopes scopes{{{"path", "$DOWNLOAD/**/*"}}, {{"path", "$DOWNLOAD/private/**"}}};
    // Without folder variables, $DOWNLOAD cannot be expanded, so no path is allowed.
    EXPECT_FALSE(is_path_allowed(scopes, "/home/ann/Downloads/x", {}));
    const FolderVariables folders{{"$DOWNLOAD", "/home/ann/Downloads"}};
    EXPECT_TRUE(is_path_allowed(scopes, "/home/ann/Downloads/x", folders));
    // A denial wins over an allow entry that also covers the path.
    EXPECT_FALSE(is_path_allowed(scopes, "/home/ann/Downloads/private/x", folders));
    // An address pattern never allows a path.
    EXPECT_FALSE(is_path_allowed(CommandScopes{{{"url", "*"}}, {}}, "/x", folders));
}

// Scheme matching is case-sensitive and anchored at the start of the text. Because of this,
// "HTTPS:", a leading space, a bare "https:" and other schemes are all refused.
TEST(UrlScope, AllowsMailTelephoneAndWebAddressesOnly) {
    const CommandScopes scopes = scopes_of("plugin:opener|open_url");
    for (const char* url :
         {"mailto:ann@example.com", "tel:+15551234", "http://example.com", "https://example.com/a?b"}) {
        EXPECT_TRUE(is_url_allowed(scopes, url)) << url;
    }
    for (const char* url : {"ftp://example.com", "file:///etc/passwd", "javascript:alert(1)",
                            "HTTPS://example.com", " https://example.com", "", "https:"}) {
        EXPECT_FALSE(is_url_allowed(scopes, url)) << url;
    }
    CommandScopes denying = scopes;
    // An added deny entry blocks an address that the https allow entry would otherwise let
    // through.
    denying.denied.push_back({"url", "https://blocked.example/*"});
    EXPECT_FALSE(is_url_allowed(denying, "https://blocked.example/x"));
}

} // namespace
} // namespace tolvarin
