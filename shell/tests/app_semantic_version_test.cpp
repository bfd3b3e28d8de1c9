/*
 * Tests parse_semantic_version and to_string. Valid texts split into major, minor and patch
 * numbers, a prerelease part and a build part, and they print back exactly as written. Invalid
 * texts give an error that carries a message.
 */
#include "app/semantic_version.h"

#include <gtest/gtest.h>

namespace tolvarin {
namespace {

TEST(SemanticVersion, ParsesValidVersions) {
    struct Case {
        std::string_view text;
        SemanticVersion expected;
    };
    // The largest case is 2^64-1, the highest 64-bit value. The invalid list also has one more
    // than that, which has to fail as an overflow.
    const Case cases[] = {
        {"0.1.0", {0, 1, 0, "", ""}},
        {"10.20.30", {10, 20, 30, "", ""}},
        {"1.0.0-alpha", {1, 0, 0, "alpha", ""}},
        {"1.0.0-alpha.1.0a-b", {1, 0, 0, "alpha.1.0a-b", ""}},
        {"1.0.0-x-y-z.--", {1, 0, 0, "x-y-z.--", ""}},
        {"1.0.0+001", {1, 0, 0, "", "001"}},
        {"1.0.0-rc.1+build.1-2", {1, 0, 0, "rc.1", "build.1-2"}},
        {"1.0.0+build-with-dash", {1, 0, 0, "", "build-with-dash"}},
        {"18446744073709551615.0.0", {18446744073709551615u, 0, 0, "", ""}},
    };
    for (const Case& c : cases) {
        auto parsed = parse_semantic_version(c.text);
        ASSERT_TRUE(parsed.has_value()) << c.text << ": " << parsed.error();
        EXPECT_EQ(*parsed, c.expected) << c.text;
        // The round trip means the leading zeros allowed in build metadata, such as "001", are
        // kept.
        EXPECT_EQ(to_string(*parsed), c.text);
    }
}

TEST(SemanticVersion, RefusesInvalidVersions) {
    // Refusals cover missing or extra number parts, leading zeros in numbers and in numeric
    // prerelease identifiers, empty identifiers, characters outside ASCII letters, digits and
    // hyphens, a 'v' prefix, a leading minus, spaces, and overflow.
    const std::string_view cases[] = {
        "",
        "1",
        "1.2",
        "1.2.3.4",
        "1..3",
        ".1.2",
        "1.2.",
        "01.2.3",
        "1.02.3",
        "1.2.03",
        "v1.2.3",
        " 1.2.3",
        "1.2.3 ",
        "-1.2.3",
        "1.2.3-",
        "1.2.3+",
        "1.2.3-+build",
        "1.2.3-alpha..1",
        "1.2.3-01",
        "1.2.3-alpha_beta",
        "1.2.3+build..1",
        "1.2.3+build+again",
        "1.2.3-é",
        "18446744073709551616.0.0",
    };
    for (std::string_view text : cases) {
        auto parsed = parse_semantic_version(text);
        EXPECT_FALSE(parsed.has_value()) << "\"" << text << "\" parsed";
        // error() is read only when parsing failed, so a case that wrongly parses adds just one
        // failure.
        if (!parsed) {
            EXPECT_FALSE(parsed.error().empty());
        }
    }
}

} // namespace
} // namespace tolvarin
