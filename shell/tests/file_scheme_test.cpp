#include "assets_fixture_files.h"
#include "file_scheme.h"

#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <ranges>
#include <string>
#include <vector>

using namespace tolvarin;

namespace {

const std::string origin(file_scheme_origin);

std::optional<std::string> header(const FileAnswer& answer, std::string_view name) {
    for (const auto& [key, value] : answer.headers) {
        if (key == name) {
            return value;
        }
    }
    return std::nullopt;
}

// Each directive of a policy with its sources, in order.
std::map<std::string, std::vector<std::string>> directives(std::string_view policy) {
    std::map<std::string, std::vector<std::string>> result;
    for (const auto part : std::views::split(policy, ';')) {
        std::vector<std::string> words;
        for (const auto word : std::views::split(std::string_view(part), ' ')) {
            if (!word.empty()) {
                words.emplace_back(std::string_view(word));
            }
        }
        if (!words.empty()) {
            result[words.front()] = {words.begin() + 1, words.end()};
        }
    }
    return result;
}

} // namespace

// A page runs only the embedded scripts: an inline script (a document of the service's shown in a blob frame
// inherits the page's policy) or one from elsewhere would run with every right the page has.
TEST(FileScheme, PagesRunOnlyTheEmbeddedScriptsAndHoldOnlyOurFrames) {
    for (const std::string& uri : {origin + "/", origin + "/index.html", origin + "/about.html",
                                   origin + "/legacy/", origin + "/mail-items/42"}) {
        SCOPED_TRACE(uri);
        const FileAnswer answer = answer_file_scheme_request(asset_fixture_files(), uri);
        ASSERT_EQ(header(answer, "Content-Type").value_or("").substr(0, 9), "text/html");

        const auto policy = header(answer, "Content-Security-Policy");
        ASSERT_TRUE(policy.has_value());
        const auto parts = directives(*policy);
        ASSERT_TRUE(parts.contains("script-src"));
        EXPECT_EQ(parts.at("script-src"), std::vector<std::string>{"'self'"});
        EXPECT_EQ(parts.at("frame-src"),
                  (std::vector<std::string>{"'self'", "blob:", "webkit-pdfjs-viewer:"}));
        EXPECT_EQ(parts.at("child-src"),
                  (std::vector<std::string>{"'self'", "blob:", "webkit-pdfjs-viewer:"}));
        EXPECT_EQ(parts.at("object-src"), std::vector<std::string>{"'none'"});
    }
}
