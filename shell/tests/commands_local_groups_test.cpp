/*
 * Tests the opener, fs and path groups as the web client registers them, sending each call through
 * dispatch_command_call so that the grants in the resolved access list decide what it may touch. A
 * temporary home folder with a Downloads subfolder stands in for the user's folders. The tests
 * check that writes land only in Downloads and that a body sent in parts is not held when its
 * target is refused. They also check that only permitted addresses are opened, and that fs work
 * queued for a page that leaves is cancelled.
 */
#include "bridge/body_parts.h"
#include "bridge/dispatch.h"
#include "commands/local_command_groups.h"
#include "commands/opener/opener_group.h"
#include "commands/path/path_group.h"
#include "commands_fake_hosts.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace tolvarin {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Records each request and reports success, so tests see exactly what reached the desktop.
class RecordingDesktop : public DesktopServices {
  public:
    std::expected<void, std::string> show_items(const std::vector<std::string>& uris) override {
        shown.insert(shown.end(), uris.begin(), uris.end());
        return {};
    }
    std::expected<void, std::string> open_uri(const std::string& uri) override {
        opened.push_back(uri);
        return {};
    }
    std::vector<std::string> shown;
    std::vector<std::string> opened;
};

// The web client's own groups, registered as at start-up and reached through the dispatcher, so that each
// command sees the scopes its grant carries.
class LocalGroups : public testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place and creates the directory, so each run gets its own
        // root. A null result stops the test before any group is built.
        std::string pattern = (fs::temp_directory_path() / "tolvarin-groups-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        // Every expected path below is built from root, so root is kept canonical: absolute, with
        // no symbolic links.
        root = fs::canonical(pattern);
        fs::create_directories(root / "Downloads");
        // The groups see only HOME, set to root, so the folders they resolve fall inside the
        // temporary tree.
        auto folders = std::make_shared<const FolderResolver>(
            std::map<std::string, std::string>{{"HOME", root.string()}}, "");
        groups.add(make_opener_group(testing_hosts::inline_runner(), desktop));
        groups.add(make_fs_group(testing_hosts::inline_runner(), folders));
        groups.add(make_path_group(folders, testing_hosts::inline_runner()));
    }
    // Removes root and everything the tests wrote in it.
    void TearDown() override { fs::remove_all(root); }

    // Sends one call as the page at the app origin would, with an invocation key equal to the one
    // handed to the dispatcher, and returns the single answer. A missing answer both fails the
    // test and comes back as an error.
    CommandResult call(std::string key, Payload payload, Headers headers = {}) {
        CommandCall made;
        made.key = std::move(key);
        made.payload = std::move(payload);
        made.headers = std::move(headers);
        made.invocation_key = "key";
        made.origin = "tolvarin://localhost/index.html";
        std::optional<CommandResult> answer;
        // With no application handler, only the registered groups can answer.
        const ApplicationCommandHandler none;
        dispatch_command_call({"key", access_list, groups, none, errors}, std::move(made),
                              [&](CommandResult result) { answer = std::move(result); });
        EXPECT_TRUE(answer);
        return answer.value_or(std::unexpected(std::string("no answer")));
    }

    fs::path root;
    std::shared_ptr<RecordingDesktop> desktop = std::make_shared<RecordingDesktop>();
    ResolvedAccessList access_list = build_resolved_access_list();
    CommandGroupStore groups;
    std::ostringstream errors;
};

TEST_F(LocalGroups, WriteIntoDownloadsAndNowhereElse) {
    // The path arrives percent-encoded, and baseDir 7 selects the folder that resolve_directory
    // below maps to root/Downloads, so the file lands there as "report one.pdf".
    const Headers into_downloads{{"path", "report%20one.pdf"}, {"options", R"({"baseDir":7})"}};
    const CommandResult written = call("plugin:fs|write_file", Bytes{'h', 'i'}, into_downloads);
    ASSERT_TRUE(written) << written.error();
    std::ifstream file(root / "Downloads" / "report one.pdf");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "hi");

    const std::string outside = (root / "elsewhere.pdf").string();
    // An absolute path outside the granted scope is refused before any file is created.
    const CommandResult refused = call("plugin:fs|write_file", Bytes{'x'}, {{"path", outside}});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "forbidden path: " + outside);
    EXPECT_FALSE(fs::exists(outside));
}

TEST_F(LocalGroups, KeepNoPartOfAWriteOutsideDownloads) {
    const ApplicationCommandHandler none;
    const DispatchTargets targets{"key", access_list, groups, none, errors};
    // The admit check runs against the same dispatch targets, so parts of a body are kept only if
    // the call they belong to would be allowed.
    BodyParts parts("key", {}, [&](const CommandCall& made) { return admits_call_body(targets, made); });
    // The first 10 of 20 bytes of a write, at offset 0; the remaining bytes would come in later
    // parts.
    const auto first_part = [](std::string path) {
        CommandCall made;
        made.key = "plugin:fs|write_file";
        made.invocation_key = "key";
        made.origin = "tolvarin://localhost/index.html";
        made.payload = Bytes(10, 'x');
        made.headers = {{"path", std::move(path)},
                        {"options", R"({"baseDir":7})"},
                        {"tolvarin-part-offset", "0"},
                        {"tolvarin-body-length", "20"}};
        return made;
    };
    const std::string outside = (root / "elsewhere.pdf").string();
    // The target is outside the scope, so not even the first part may be held.
    EXPECT_FALSE(parts.may_keep(first_part(outside)));
    // take hands the refused call straight on instead of keeping it and holds none of its bytes;
    // dispatching that call then gives the usual refusal.
    auto handed_on = parts.take(first_part(outside), BodyParts::Clock::now());
    ASSERT_TRUE(std::holds_alternative<CommandCall>(handed_on));
    EXPECT_EQ(parts.kept_bytes(), 0U);
    const CommandCall& refused = std::get<CommandCall>(handed_on);
    EXPECT_EQ(call(refused.key, refused.payload, refused.headers),
              CommandResult(std::unexpected("forbidden path: " + outside)));
    EXPECT_FALSE(fs::exists(outside));

    // The same first part aimed inside Downloads may be kept.
    EXPECT_TRUE(parts.may_keep(first_part("report.pdf")));
}

TEST_F(LocalGroups, OpenOnlyTheAddressesTheOpenerScopeAllows) {
    // Only the address the opener scope allows gets through. The refused ftp address never reaches
    // the desktop, which records just the first one.
    EXPECT_TRUE(call("plugin:opener|open_url", json{{"url", "mailto:ann@example.com"}}));
    const CommandResult refused = call("plugin:opener|open_url", json{{"url", "ftp://example.com/"}});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "Not allowed to open url ftp://example.com/");
    EXPECT_EQ(desktop->opened, std::vector<std::string>{"mailto:ann@example.com"});
}

TEST_F(LocalGroups, ResolveAndJoinThePathOfADownload) {
    // Directory 7 resolves under the fixture's HOME to root/Downloads, and join then appends a
    // file name to that folder.
    const CommandResult folder = call("plugin:path|resolve_directory", json{{"directory", 7}});
    ASSERT_TRUE(folder) << folder.error();
    EXPECT_EQ(std::get<json>(*folder), (root / "Downloads").string());
    const CommandResult joined =
        call("plugin:path|join", json{{"paths", {(root / "Downloads").string(), "a.pdf"}}});
    ASSERT_TRUE(joined) << joined.error();
    EXPECT_EQ(std::get<json>(*joined), (root / "Downloads" / "a.pdf").string());
}

// A write is the page's that asked for it, as it reaches the group: once that page is gone (the web view's
// process ended, or another page replaced it), the write stops before it takes the target's name, and the
// page in its place writes as ever. Another view's page is not touched.
TEST_F(LocalGroups, APageThatGoesStopsTheWritesItAskedFor) {
    // Work from this fs group is queued here and run only by run_queued, so the test can act
    // between a call and its work.
    std::vector<std::function<void()>> queued;
    CommandGroupStore own;
    own.add(make_fs_group([&queued](std::function<void()> work) { queued.push_back(std::move(work)); },
                          std::make_shared<const FolderResolver>(
                              std::map<std::string, std::string>{{"HOME", root.string()}}, "")));
    // The handler is called directly rather than through the dispatcher, so each call below
    // carries its own scope.
    const CommandGroup& group = *own.find("fs");
    const fs::path target = root / "Downloads" / "report.csv";
    std::ofstream(target) << "old";
    const auto run_queued = [&queued] {
        // exchange empties queued before the loop starts, so any work queued while running is kept
        // for the next round and does not disturb this loop.
        for (auto& work : std::exchange(queued, {})) {
            work();
        }
    };
    run_queued(); // the group's first take of the folders
    std::map<std::string, std::optional<CommandResult>> answers;
    // Each answer is stored under its file name. name is captured by copy because the callback
    // runs later, from run_queued.
    const auto ask = [&](const std::string& webview, const std::string& name) {
        CommandCall made;
        made.key = "plugin:fs|write_file";
        made.payload = Bytes{'n', 'e', 'w'};
        made.headers = {{"path", name}, {"options", R"({"baseDir":7})"}};
        made.webview_label = webview;
        // Grants writes only under the download folder, as a dispatched call would carry them.
        made.scopes = {.allowed = {{"path", "$DOWNLOAD/**"}}};
        (*group.find("write_file"))(made, [&answers, name](CommandResult result) { answers[name] = result; });
    };
    ask("main", "report.csv");
    ask("side", "side.csv");
    // Only the main view's page leaves. Its queued write must then fail, while the side view's
    // write must still succeed.
    own.page_left_all("main");
    run_queued();
    ASSERT_TRUE(answers["report.csv"] && answers["side.csv"]);
    // The cancelled write reports an error and leaves the old contents in place.
    EXPECT_EQ(testing_hosts::json_answer(*answers["report.csv"]),
              json({{"error", "failed to write bytes to file at path: " + target.string() +
                                  " with error: Operation canceled (os error 125)"}}));
    std::ifstream old(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "old");
    EXPECT_EQ(testing_hosts::json_answer(*answers["side.csv"]), json(nullptr));

    // A new write from main, asked for after the page left, goes through and replaces the file's
    // contents.
    ask("main", "report.csv");
    run_queued();
    ASSERT_TRUE(answers["report.csv"]);
    EXPECT_EQ(testing_hosts::json_answer(*answers["report.csv"]), json(nullptr));
    std::ifstream written(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "new");
}

} // namespace
} // namespace tolvarin
