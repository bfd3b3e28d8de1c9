#include "platform/folder_settings_watch.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <glib.h>
#include <gtest/gtest.h>
#include <thread>

namespace tolvarin {
namespace {

namespace fs = std::filesystem;

// Turns this thread's loop, where the watch tells of changes, until the known Downloads folder is `expected`.
::testing::AssertionResult comes_to_know(const KnownFolders& known, const fs::path& expected) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::optional<std::string> seen;
    while (std::chrono::steady_clock::now() < deadline) {
        g_main_context_iteration(nullptr, FALSE);
        if (const auto taken = known.latest()) {
            seen = taken->resolve(BaseFolder::Download);
            if (seen == expected.string()) {
                return ::testing::AssertionSuccess();
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return ::testing::AssertionFailure()
           << "Downloads known as " << seen.value_or("nothing") << ", not " << expected;
}

// The folders the window judges by are taken off the main thread at start, and again when the user moves
// Downloads in the folder settings.
TEST(KeepFoldersKnown, TakesTheFoldersAtOnceAndAgainWhenTheUserMovesDownloads) {
    std::string pattern = (fs::temp_directory_path() / "tolvarin-watch-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path home = fs::canonical(pattern);
    fs::create_directories(home / ".config");
    const auto settings = home / ".config" / "user-dirs.dirs";
    std::ofstream(settings) << "XDG_DOWNLOAD_DIR=\"$HOME/Incoming\"\n";

    const auto known = std::make_shared<KnownFolders>();
    keep_folders_known(known, std::make_shared<const FolderResolver>(
                                  std::map<std::string, std::string>{{"HOME", home.string()}}, ""));
    EXPECT_TRUE(comes_to_know(*known, home / "Incoming"));

    std::ofstream(settings) << "XDG_DOWNLOAD_DIR=\"$HOME/Saved\"\n";
    EXPECT_TRUE(comes_to_know(*known, home / "Saved"));
    fs::remove_all(home);
}

} // namespace
} // namespace tolvarin
