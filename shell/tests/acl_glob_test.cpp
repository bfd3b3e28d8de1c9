/*
 * Tests glob_match on labels, addresses and paths, tests glob_escape, and checks running time on
 * long texts. A pattern has to match the whole text. When a case is marked as a path,
 * literal_separator stops '*', '?' and bracket classes from matching '/', and only "**" spans
 * folders.
 */
#include "acl/glob.h"

#include <gtest/gtest.h>

namespace tolvarin {
namespace {

struct GlobCase {
    const char* pattern;
    const char* text;
    // Turns literal_separator on for this case.
    bool paths;
    bool matches;
};

// Lets GoogleTest print a failing case as readable text.
void PrintTo(const GlobCase& c, std::ostream* out) {
    *out << '"' << c.pattern << "\" against \"" << c.text << '"' << (c.paths ? " as a path" : "");
}

class GlobMatch : public testing::TestWithParam<GlobCase> {};

TEST_P(GlobMatch, MatchesTheWholeText) {
    const GlobCase& c = GetParam();
    EXPECT_EQ(glob_match(c.pattern, c.text, {.literal_separator = c.paths}), c.matches)
        << "pattern " << c.pattern << " text " << c.text << (c.paths ? " (paths)" : "");
}

// Labels are matched case-sensitively. A bracket class can be negated with '!' and can hold a
// range. A ']' placed first in a class is literal, an unclosed '[' is literal, and "[*]" matches
// only a star.
INSTANTIATE_TEST_SUITE_P(
    Labels, GlobMatch,
    testing::Values(GlobCase{"main", "main", false, true}, GlobCase{"main", "Main", false, false},
                    GlobCase{"main", "main2", false, false}, GlobCase{"main", "mai", false, false},
                    GlobCase{"main-*", "main-2", false, true}, GlobCase{"*", "", false, true},
                    GlobCase{"?ain", "main", false, true}, GlobCase{"[mp]ain", "pain", false, true},
                    GlobCase{"[!m]ain", "main", false, false}, GlobCase{"[a-c]x", "bx", false, true},
                    GlobCase{"[]]", "]", false, true}, GlobCase{"[x", "[x", false, true},
                    GlobCase{"[*]", "*", false, true}, GlobCase{"[*]", "a", false, false}));

// Without literal_separator, '*' also runs across the '/' and '?' in an address.
INSTANTIATE_TEST_SUITE_P(Addresses, GlobMatch,
                         testing::Values(GlobCase{"https://*", "https://example.com/a/b?c", false, true},
                                         GlobCase{"https://*", "http://example.com", false, false},
                                         GlobCase{"mailto:*", "mailto:ann@example.com", false, true},
                                         GlobCase{"tel:*", "ftp://tel:1", false, false}));

INSTANTIATE_TEST_SUITE_P(
    Paths, GlobMatch,
    testing::Values(GlobCase{"/d/*", "/d/a", true, true}, GlobCase{"/d/*", "/d/a/b", true, false},
                    GlobCase{"/d/**/*", "/d/a", true, true}, GlobCase{"/d/**/*", "/d/a/b/c", true, true},
                    GlobCase{"/d/**/*", "/d", true, false}, GlobCase{"/d/**/*", "/dx/a", true, false},
                    GlobCase{"/d/**", "/d/a/b", true, true}, GlobCase{"/d/**", "/d", true, false},
                    GlobCase{"**/x", "x", true, true}, GlobCase{"**/x", "a/b/x", true, true},
                    GlobCase{"**", "/any/thing", true, true}, GlobCase{"/d/a*c", "/d/a/c", true, false},
                    GlobCase{"/d/?", "/d//", true, false}, GlobCase{"/d/[/]", "/d//", true, false}));

TEST(GlobEscape, KeepsEveryCharacterLiteral) {
    const std::string folder = "/home/ann/[weird] *folder?";
    EXPECT_TRUE(glob_match(glob_escape(folder), folder, {.literal_separator = true}));
    EXPECT_FALSE(glob_match(glob_escape(folder), "/home/ann/w anything", {.literal_separator = true}));
    EXPECT_TRUE(glob_match(glob_escape(folder) + "/**/*", folder + "/file.txt", {.literal_separator = true}));
}

TEST(GlobMatch, ManyWildcardsOverLongTexts) {
    // Many stars over a long text that almost matches: a backtracking matcher would take forever.
    const std::string text(20000, 'a');
    // The text holds no 'b', so the match has to fail.
    EXPECT_FALSE(glob_match("*a*a*a*a*a*a*a*a*a*b", text));
    // Each "**" can take any number of folders, yet the match still has to finish on one very long
    // name.
    EXPECT_TRUE(glob_match("/**/**/**/*", "/" + std::string(5000, 'x') + "/y", {.literal_separator = true}));
}

} // namespace
} // namespace tolvarin
