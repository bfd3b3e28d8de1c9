/*
 * Tests the opener commands reveal_item_in_dir and open_url against a FakeDesktop that records
 * each request instead of reaching the real desktop. Each call is built from the dispatcher's key
 * and a JSON payload. The tests compare the CommandResult, which is null JSON on success or an
 * unexpected string, and then check what the fake was asked. Reveal tests run inside a fresh
 * temporary folder that SetUp makes and TearDown removes. The open_url test checks URLs against
 * the opener global scope taken from the compiled-in access list.
 */
#include "acl/command_scopes.h"
#include "commands/opener/open_url.h"
#include "commands/opener/reveal_item_in_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace tolvarin {
namespace {

namespace fs = std::filesystem;

// Records what the commands ask of the desktop; answers with `failure` when one is set.
class FakeDesktop final : public DesktopServices {
  public:
    // Records the whole list as one entry, so a test can tell one call with two items from two
    // calls with one item each.
    std::expected<void, std::string> show_items(const std::vector<std::string>& uris) override {
        shown.push_back(uris);
        return answer();
    }
    std::expected<void, std::string> open_uri(const std::string& uri) override {
        opened.push_back(uri);
        return answer();
    }

    // One element per show_items call, in call order.
    std::vector<std::vector<std::string>> shown;
    std::vector<std::string> opened;
    // When set, every later request is still recorded first and then answered with this text as
    // its error.
    std::optional<std::string> failure;

  private:
    std::expected<void, std::string> answer() const {
        if (failure) {
            return std::unexpected(*failure);
        }
        return {};
    }
};

// Calls as the dispatcher hands them on: the key names the command, which argument refusals repeat.
CommandCall call_with(std::string key, nlohmann::json arguments) {
    CommandCall call;
    call.key = std::move(key);
    call.payload = std::move(arguments);
    return call;
}

// The part after the bar is the command name that argument refusals quote, as `reveal_item_in_dir`
// does in the expected texts below.
CommandCall reveal_call(nlohmann::json arguments) {
    return call_with("plugin:opener|reveal_item_in_dir", std::move(arguments));
}

CommandCall open_url_call(nlohmann::json arguments) {
    return call_with("plugin:opener|open_url", std::move(arguments));
}

class OpenerRevealItem : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tolvarin-reveal-XXXXXX").string();
        // mkdtemp rewrites the trailing XXXXXX in place, which is why the pattern is a mutable
        // string passed through data().
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        // canonical removes any link in the temporary path, so the folder string built into
        // expected URIs has no links in it.
        folder = fs::canonical(pattern);
    }
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
    FakeDesktop desktop;
};

TEST_F(OpenerRevealItem, ShowsEachItemByItsFileAddress) {
    // The name holds spaces and a two-byte UTF-8 letter, so the expected URI checks
    // percent-encoding: each space becomes %20 and é becomes %C3%A9.
    std::ofstream(folder / "Q3 report é.xlsx") << "x";
    fs::create_directory(folder / "sub");
    const std::vector<std::string> paths = {(folder / "Q3 report é.xlsx").string(),
                                            (folder / "sub").string()};
    // Both paths go in one show_items call. A directory is shown by its own URI, not by its
    // parent's.
    EXPECT_EQ(opener_reveal_item_in_dir(reveal_call({{"paths", paths}}), desktop),
              CommandResult(nlohmann::json(nullptr)));
    const std::vector<std::vector<std::string>> expected = {
        {"file://" + folder.string() + "/Q3%20report%20%C3%A9.xlsx", "file://" + folder.string() + "/sub"}};
    EXPECT_EQ(desktop.shown, expected);
}

TEST_F(OpenerRevealItem, MakesARelativePathAbsoluteAgainstTheCurrentFolder) {
    std::ofstream(folder / "here.txt") << "x";
    const fs::path previous = fs::current_path();
    // The working folder is process-wide, so it is restored straight after the call, before any
    // ASSERT can return early and leave later tests inside a removed folder.
    fs::current_path(folder);
    const auto answer = opener_reveal_item_in_dir(reveal_call({{"paths", {"here.txt"}}}), desktop);
    fs::current_path(previous);
    EXPECT_EQ(answer, CommandResult(nlohmann::json(nullptr)));
    ASSERT_EQ(desktop.shown.size(), 1u);
    EXPECT_EQ(desktop.shown[0], std::vector<std::string>{"file://" + folder.string() + "/here.txt"});
}

TEST_F(OpenerRevealItem, RefusesBeforeAskingTheFileManager) {
    std::ofstream(folder / "exists.txt") << "x";
    const std::string exists = (folder / "exists.txt").string();
    // In several cases a valid path comes first, which shows that one bad path refuses the whole
    // list. The NUL case is built with an explicit length of 3 because a plain literal would end
    // at the NUL.
    const std::vector<std::pair<nlohmann::json, std::string>> cases = {
        {{{"paths", {""}}}, "cannot make an empty path absolute"},
        {{{"paths", {exists, std::string("a\0b", 3)}}}, "paths cannot contain NULs"},
        {{{"paths", {exists, (folder / "missing.txt").string()}}}, "path doesn't exist"},
        {{{"paths", {"/"}}}, "Path doesn't have a parent: /"},
        {nlohmann::json::object(), "invalid args `paths` for command `reveal_item_in_dir`: command "
                                   "reveal_item_in_dir missing required key paths"},
    };
    for (const auto& [arguments, refusal] : cases) {
        EXPECT_EQ(opener_reveal_item_in_dir(reveal_call(arguments), desktop), std::unexpected(refusal))
            << arguments;
    }
    // Across every case, nothing reached the file manager.
    EXPECT_TRUE(desktop.shown.empty());
}

TEST_F(OpenerRevealItem, PassesOnTheFileManagersError) {
    std::ofstream(folder / "exists.txt") << "x";
    // The desktop's error text must come back word for word.
    desktop.failure = "The name org.freedesktop.FileManager1 was not provided by any .service files";
    EXPECT_EQ(
        opener_reveal_item_in_dir(reveal_call({{"paths", {(folder / "exists.txt").string()}}}), desktop),
        std::unexpected(*desktop.failure));
}

TEST(OpenerOpenUrl, OpensOnlyWhatTheScopeAllowsWithTheDefaultHandler) {
    const auto list = build_resolved_access_list();
    const auto& opener = list.global_scopes.at("opener");
    // The command takes the URL check as a parameter; this one applies is_url_allowed to the
    // opener global scope's allowed and denied entries.
    const UrlScopeCheck default_urls = [scopes = CommandScopes{opener.allowed, opener.denied}](
                                           std::string_view url) { return is_url_allowed(scopes, url); };
    struct Case {
        nlohmann::json arguments;
        CommandResult answer;
    };
    // A `with` of null counts as absent. A URL outside the scope is refused. A named program is
    // refused even for an allowed URL, and the refusal names that program. A non-string url is an
    // argument error.
    const std::vector<Case> cases = {
        {{{"url", "mailto:support@tolvarin.ca"}}, nlohmann::json(nullptr)},
        {{{"url", "https://tolvarin.ca/help"}, {"with", nullptr}}, nlohmann::json(nullptr)},
        {{{"url", "ftp://files.example.com/a"}},
         std::unexpected(std::string("Not allowed to open url ftp://files.example.com/a"))},
        {{{"url", "https://tolvarin.ca"}, {"with", "/usr/bin/xterm"}},
         std::unexpected(std::string("Not allowed to open url https://tolvarin.ca with /usr/bin/xterm"))},
        {{{"url", 5}},
         std::unexpected(std::string("invalid args `url` for command `open_url`: invalid type: "
                                     "integer `5`, expected a borrowed string"))},
    };
    FakeDesktop desktop;
    for (const auto& [arguments, answer] : cases) {
        EXPECT_EQ(opener_open_url(open_url_call(arguments), default_urls, desktop), answer) << arguments;
    }
    // Only the two accepted URLs reach open_uri, in order; refused ones never do.
    EXPECT_EQ(desktop.opened,
              (std::vector<std::string>{"mailto:support@tolvarin.ca", "https://tolvarin.ca/help"}));

    // This URL passes the scope, so the failure set here is what comes back, unchanged.
    desktop.failure = "No application is registered as handling this file";
    EXPECT_EQ(opener_open_url(open_url_call({{"url", "tel:+15145550100"}}), default_urls, desktop),
              std::unexpected(*desktop.failure));
}

} // namespace
} // namespace tolvarin
