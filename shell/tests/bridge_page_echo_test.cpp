/*
 * Checks how much of a page's text or JSON value the shell quotes back. echo_text keeps a string
 * of up to max_echo_bytes whole. A longer string is cut on a UTF-8 character boundary and ends
 * with an ellipsis. echo_json bounds a value's JSON text the same way, and parse_page_json's error
 * messages quote the failing text within the same bound.
 */
#include "bridge/json_text.h"
#include "bridge/page_echo.h"
#include "text/utf8_text.h"

#include <gtest/gtest.h>

namespace tolvarin {
namespace {

using nlohmann::json;

// The ellipsis is three bytes in UTF-8, so a cut echo may run that far past max_echo_bytes.
constexpr std::size_t longest_echo = max_echo_bytes + std::string_view("…").size();

void expect_bounded_text(const std::string& echo) {
    EXPECT_LE(echo.size(), longest_echo);
    // A valid prefix as long as the whole text means the cut did not split a multi-byte character
    // such as 日.
    EXPECT_EQ(valid_utf8_prefix(echo), echo.size());
    EXPECT_TRUE(echo.ends_with("…")) << echo.substr(0, 40);
}

TEST(PageEcho, QuotesShortValuesWholeAndCutsLongOnesOnACharacter) {
    EXPECT_EQ(echo_text("report.pdf"), "report.pdf");
    EXPECT_EQ(echo_text(std::string(max_echo_bytes, 'a')), std::string(max_echo_bytes, 'a'));
    EXPECT_EQ(echo_text(std::string(max_echo_bytes + 1, 'a')), std::string(max_echo_bytes, 'a') + "…");
    std::string wide;
    // Each 日 is three bytes, so the text is cut somewhere inside the run of characters and must
    // land between two of them.
    while (wide.size() < 2 * max_echo_bytes) {
        wide += "日";
    }
    expect_bounded_text(echo_text(wide));

    for (const json& value :
         {json(nullptr), json(-5), json(1.5), json("a\"b"), json{{"k", {1, "two", true}}}, json::array()}) {
        EXPECT_EQ(echo_json(value), json_text(value));
    }
    json many = json::array();
    for (int i = 0; i < 100000; ++i) {
        many.push_back(i);
    }
    std::string nested_text = std::string(500, '[') + std::string(500, ']');
    for (const json& value : {json(std::string(100000, 'x')), json(wide), many,
                              json{{std::string(100000, 'k'), 1}}, json{{"k", many}}}) {
        const std::string echo = echo_json(value);
        expect_bounded_text(echo);
        // Only the first max_echo_bytes - 4 bytes are compared, because the cut may stop a few
        // bytes early to end on a character boundary.
        EXPECT_TRUE(json_text(value).starts_with(echo.substr(0, max_echo_bytes - 4)));
    }
    // Deep nesting alone does not shorten the echo: these 1000 bytes of brackets come back whole.
    EXPECT_EQ(echo_json(json::parse(nested_text)), nested_text);
}

TEST(PageEcho, AReaderErrorQuotesLittleOfTheText) {
    const auto unterminated = parse_page_json("{\"name\":\"" + std::string(100000, 'x'));
    ASSERT_FALSE(unterminated);
    EXPECT_TRUE(unterminated.error().starts_with("[json.exception.parse_error.101]")) << unterminated.error();
    expect_bounded_text(unterminated.error());
}

} // namespace
} // namespace tolvarin
