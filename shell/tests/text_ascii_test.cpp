/*
 * Tests the byte-wise text helpers: checking a URI scheme, lowercasing and comparing ASCII without
 * regard to case, and trimming a chosen set of characters from both ends. Cases containing
 * multi-byte UTF-8 sequences show that those bytes pass through every helper untouched.
 */
#include "text/ascii_case.h"
#include "text/trim.h"
#include "text/uri_scheme.h"

#include <gtest/gtest.h>
#include <string_view>

namespace tolvarin {
namespace {

// Bytes above 127 are never letters, and only A to Z fold, whatever the process's locale would say of them.
TEST(TextAscii, SchemesAreAsciiLettersThenLettersDigitsAndPlusMinusDot) {
    struct Case {
        std::string_view text;
        bool scheme;
    };
    for (const auto& [text, scheme] : {
             Case{"file", true},
             Case{"HTTPS", true},
             Case{"web+tolvarin", true},
             Case{"a1.b-c", true},
             Case{"", false},
             Case{"1http", false},
             Case{"+file", false},
             Case{"fi le", false},
             Case{"c\xC3\xA9", false},
             Case{"\xC3\xA9t\xC3\xA9", false},
             Case{"\xFF", false},
         }) {
        EXPECT_EQ(is_uri_scheme(text), scheme) << text;
    }
}

TEST(TextAscii, FoldsOnlyAsciiCapitals) {
    EXPECT_EQ(ascii_lowercase("Tolvarin-Invoke-KEY"), "tolvarin-invoke-key");
    // Only the ASCII T between the two-byte sequences is lowered; bytes above 127 are copied as
    // they are.
    EXPECT_EQ(ascii_lowercase("\xC3\x89T\xC3\x89"), "\xC3\x89t\xC3\x89");
    EXPECT_TRUE(ascii_equal_ignoring_case("LocalHost", "localhost"));
    EXPECT_TRUE(ascii_equal_ignoring_case("", ""));
    EXPECT_FALSE(ascii_equal_ignoring_case("localhost", "localhos"));
    EXPECT_FALSE(ascii_equal_ignoring_case("\xC3\x89", "\xC3\xA9"));
    // Texts of different byte lengths never compare equal, so a two-byte sequence cannot match a
    // single ASCII letter.
    EXPECT_FALSE(ascii_equal_ignoring_case("I", "\xC4\xB1"));
}

TEST(TextAscii, FindsAPrefixWhateverTheCaseOfItsAsciiLetters) {
    EXPECT_TRUE(ascii_starts_with_ignoring_case("Application/JSON; charset=utf-8", "application/json"));
    // An empty prefix matches any text.
    EXPECT_TRUE(ascii_starts_with_ignoring_case("anything", ""));
    EXPECT_FALSE(ascii_starts_with_ignoring_case("application/js", "application/json"));
    // The leading two-byte sequence is not folded, so it cannot match the ASCII letter that starts
    // the prefix.
    EXPECT_FALSE(ascii_starts_with_ignoring_case("\xC4\xB0MAGE", "image"));
}

TEST(TextAscii, TrimsOnlyTheGivenBlanksAtEitherEnd) {
    EXPECT_EQ(trim(" \tapplication/json \t", " \t"), "application/json");
    EXPECT_EQ(trim("\r\n null \n", " \t\r\n"), "null");
    // Only characters in the given set are removed: CR and LF are not in it here, so the text
    // comes back whole.
    EXPECT_EQ(trim("\r\nnull", " \t"), "\r\nnull");
    EXPECT_EQ(trim(" a b ", " "), "a b");
    // A text made only of trimmed characters gives an empty result, the same as an empty text.
    EXPECT_EQ(trim("   ", " "), "");
    EXPECT_EQ(trim("", " "), "");
}

} // namespace
} // namespace tolvarin
