/*
 * Tests how base folders are found and turned into scope variables. parse_user_dirs reads
 * user-dirs.dirs text. FolderResolver maps each BaseFolder to a path from an explicit variable map
 * and a program path. folder_variables and scope_variables turn folders into $NAME variables with
 * real paths. KnownFolders keeps snapshots of folders taken on other threads. The fixture makes a
 * fresh temporary home and deletes it afterwards. Settings files are rewritten between lookups,
 * and a named pipe makes a settings read block, to show when reads happen and which snapshot wins.
 */
#include "commands/path/folder_resolver.h"
#include "commands/path/folder_variables.h"
#include "commands/path/known_folders.h"
#include "commands/path/path_commands.h"
#include "commands/path/user_dirs.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace tolvarin {
namespace {

namespace fs = std::filesystem;

// A temporary home folder, removed with everything in it at the end of the test.
class PathFolders : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tolvarin-folders-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        home = pattern;
    }
    void TearDown() override { fs::remove_all(home); }

    // Creates the whole config folder chain and replaces any earlier user-dirs.dirs there.
    void write_user_dirs(const fs::path& config, const std::string& text) {
        fs::create_directories(config);
        std::ofstream(config / "user-dirs.dirs") << text;
    }

    fs::path home;
};

TEST(PathUserDirs, TakesTheTwoValueFormsAndSkipsTheRest) {
    // Traced per line. The comment line is skipped, and leading spaces are accepted. "/srv/music/"
    // loses its trailing slash, "$HOME" alone gives the home, and escaped quotes are unescaped. A
    // relative value, "$HOMEWORK" (not "$HOME/"), an unclosed quote and an unquoted value are all
    // dropped. Keys lose their XDG_ prefix and _DIR suffix.
    const auto folders = parse_user_dirs("# written by xdg-user-dirs-update\n"
                                         "XDG_DOWNLOAD_DIR=\"$HOME/Téléchargements\"\n"
                                         "  XDG_MUSIC_DIR=\"/srv/music/\"\n"
                                         "XDG_DESKTOP_DIR=\"$HOME\"\n"
                                         "XDG_VIDEOS_DIR=\"Videos\"\n"
                                         "XDG_PICTURES_DIR=\"$HOMEWORK/pictures\"\n"
                                         "XDG_DOCUMENTS_DIR=\"$HOME/My \\\"Docs\\\"\"\n"
                                         "XDG_TEMPLATES_DIR=\"$HOME/unclosed\n"
                                         "XDG_PUBLICSHARE_DIR=$HOME/unquoted\n",
                                         "/home/ann");
    const std::map<std::string, std::string> expected = {
        {"DOWNLOAD", "/home/ann/Téléchargements"},
        {"MUSIC", "/srv/music"},
        {"DESKTOP", "/home/ann"},
        {"DOCUMENTS", "/home/ann/My \"Docs\""},
    };
    EXPECT_EQ(folders, expected);
}

TEST_F(PathFolders, ResolvesEveryBaseFolderFromTheEnvironmentAndFallbacks) {
    const std::string h = home.string();
    write_user_dirs(home / "config", "XDG_DOWNLOAD_DIR=\"$HOME/Dl\"\nXDG_PICTURES_DIR=\"/media/pics\"\n");
    // HOME's trailing slash is dropped, since Home expects h alone. The relative XDG_DATA_HOME is
    // ignored, so Data falls back to h/.local/share. The absolute XDG_CONFIG_HOME is used, so
    // user-dirs.dirs is read from h/config.
    const FolderResolver folders({{"HOME", h + "/"},
                                  {"XDG_CONFIG_HOME", h + "/config"},
                                  {"XDG_DATA_HOME", "relative/ignored"},
                                  {"XDG_RUNTIME_DIR", "/run/user/1000"},
                                  {"TMPDIR", "/var/tmp"}},
                                 "/opt/tolvarin/bin/tolvarin");
    // Folders absent from the settings get home plus a default name. App folders append the app
    // identifier to config, data or cache, and AppLog adds "logs" under app data. Resource is the
    // folder that holds the program.
    const std::vector<std::pair<BaseFolder, std::string>> cases = {
        {BaseFolder::Audio, h + "/Music"},
        {BaseFolder::Cache, h + "/.cache"},
        {BaseFolder::Config, h + "/config"},
        {BaseFolder::Data, h + "/.local/share"},
        {BaseFolder::LocalData, h + "/.local/share"},
        {BaseFolder::Document, h + "/Documents"},
        {BaseFolder::Download, h + "/Dl"},
        {BaseFolder::Picture, "/media/pics"},
        {BaseFolder::Public, h + "/Public"},
        {BaseFolder::Video, h + "/Videos"},
        {BaseFolder::Resource, "/opt/tolvarin/bin"},
        {BaseFolder::Temp, "/var/tmp"},
        {BaseFolder::AppConfig, h + "/config/ca.tolvarin.app"},
        {BaseFolder::AppData, h + "/.local/share/ca.tolvarin.app"},
        {BaseFolder::AppLocalData, h + "/.local/share/ca.tolvarin.app"},
        {BaseFolder::AppCache, h + "/.cache/ca.tolvarin.app"},
        {BaseFolder::AppLog, h + "/.local/share/ca.tolvarin.app/logs"},
        {BaseFolder::Desktop, h + "/Desktop"},
        {BaseFolder::Executable, h + "/.local/bin"},
        {BaseFolder::Font, h + "/.local/share/fonts"},
        {BaseFolder::Home, h},
        {BaseFolder::Runtime, "/run/user/1000"},
        {BaseFolder::Template, h + "/Templates"},
    };
    for (const auto& [folder, expected] : cases) {
        EXPECT_EQ(folders.resolve(folder), expected) << "base folder " << static_cast<int>(folder);
    }
}

TEST_F(PathFolders, FolderSettingsAreReadAtEveryLookup) {
    // XDG_CONFIG_HOME is unset here, so the settings are looked for under home/.config.
    const FolderResolver folders({{"HOME", home.string()}}, "");
    EXPECT_EQ(folders.resolve(BaseFolder::Download), home.string() + "/Downloads");
    write_user_dirs(home / ".config", "XDG_DOWNLOAD_DIR=\"$HOME/Moved\"\n");
    // The same resolver sees the new file, so it does not keep the earlier reading.
    EXPECT_EQ(folders.resolve(BaseFolder::Download), home.string() + "/Moved");
}

TEST_F(PathFolders, DownloadsIsNeverTheHomeFolderEvenThroughALink) {
    const FolderResolver folders({{"HOME", home.string()}}, "");
    // "$HOME/" names the home itself, which is refused for Downloads, so it falls back to
    // home/Downloads.
    write_user_dirs(home / ".config", "XDG_DOWNLOAD_DIR=\"$HOME/\"\n");
    EXPECT_EQ(folders.resolve(BaseFolder::Download), home.string() + "/Downloads");
    // Once Downloads is a link back to home, the fallback is refused as well and the folder
    // becomes unknown; folder_variables then leaves $DOWNLOAD out instead of granting the home.
    fs::create_directory_symlink(home, home / "Downloads");
    EXPECT_EQ(folders.resolve(BaseFolder::Download), std::nullopt);
    EXPECT_FALSE(folder_variables(folders).contains("$DOWNLOAD"));
}

TEST(PathFolderResolver, FoldersWithoutTheirSourceAreUnknown) {
    // A relative HOME counts as no home, so every home-based folder is unknown. Runtime has no
    // XDG_RUNTIME_DIR and Resource has an empty program path. Temp alone has a fixed fallback.
    const FolderResolver folders({{"HOME", "not/absolute"}}, "");
    for (const auto folder : {BaseFolder::Download, BaseFolder::Home, BaseFolder::Cache, BaseFolder::Runtime,
                              BaseFolder::Resource, BaseFolder::Executable}) {
        EXPECT_EQ(folders.resolve(folder), std::nullopt) << "base folder " << static_cast<int>(folder);
    }
    EXPECT_EQ(folders.resolve(BaseFolder::Temp), "/tmp");
}

TEST_F(PathFolders, ResolveDirectoryAnswersThePathOrTheRefusal) {
    const FolderResolver folders({{"HOME", home.string()}}, "");
    // Sets the resolve_directory key so refusals name that command.
    const auto call_with = [](nlohmann::json arguments) {
        CommandCall call;
        call.key = "plugin:path|resolve_directory";
        call.payload = std::move(arguments);
        return call;
    };
    EXPECT_EQ(path_resolve_directory(call_with({{"directory", 7}}), folders),
              CommandResult(nlohmann::json(home.string() + "/Downloads")));

    // 0 and 24 lie outside the numbers 1 to 23 that the known-folders test below walks. A number
    // sent as a JSON string is refused as the wrong type.
    const std::vector<std::pair<nlohmann::json, std::string>> refusals = {
        {{{"directory", 0}}, "unknown path"},
        {{{"directory", 24}}, "unknown path"},
        {{{"directory", 22}}, "unknown path"}, // no XDG_RUNTIME_DIR
        {nlohmann::json::object(), "invalid args `directory` for command `resolve_directory`: command "
                                   "resolve_directory missing required key directory"},
        {{{"directory", "7"}},
         "invalid args `directory` for command `resolve_directory`: invalid type: "
         "string \"7\", expected an integer"},
    };
    for (const auto& [arguments, text] : refusals) {
        EXPECT_EQ(path_resolve_directory(call_with(arguments), folders), std::unexpected(text)) << arguments;
    }
}

TEST_F(PathFolders, FolderVariablesNameRealFolders) {
    fs::create_directories(home / "elsewhere");
    fs::create_directory_symlink(home / "elsewhere", home / "Downloads");
    const FolderResolver folders({{"HOME", home.string()}}, "");
    const auto variables = folder_variables(folders);
    // The temporary home may itself sit behind a link, so expectations use its canonical form.
    const auto real_home = fs::canonical(home).string();
    // The link is followed to its target.
    EXPECT_EQ(variables.at("$DOWNLOAD"), real_home + "/elsewhere");
    EXPECT_EQ(variables.at("$DOCUMENT"), real_home + "/Documents"); // missing: kept as resolved
    EXPECT_FALSE(variables.contains("$RUNTIME"));
}

// Takes of the folders may overlap when the user's folder settings change twice in a row: the one begun last
// stands, even when one begun before it, which read the settings as they were, finishes after it.
TEST_F(PathFolders, TheFoldersTakenLastStandOverAnEarlierTakeThatFinishesLater) {
    const fs::path slow_home = home / "slow";
    const fs::path settings = slow_home / ".config" / "user-dirs.dirs";
    fs::create_directories(settings.parent_path());
    // The settings file is a FIFO. A reader opening it blocks until a writer opens it, so the slow
    // resolver's read waits until text is supplied.
    ASSERT_EQ(::mkfifo(settings.c_str(), 0600), 0);
    const FolderResolver slow({{"HOME", slow_home.string()}}, "");
    const fs::path fast_home = home / "fast";
    write_user_dirs(fast_home / ".config", "XDG_DOWNLOAD_DIR=\"$HOME/Saved\"\n");
    const FolderResolver fast({{"HOME", fast_home.string()}}, "");

    KnownFolders known;
    // Its every reading of the settings waits until they are written into the pipe.
    std::thread earlier([&] { known.take(slow); });
    const std::string text = "XDG_DOWNLOAD_DIR=\"$HOME/Incoming\"\n";
    int first = -1;
    // A writer gets in only once the earlier take has begun reading.
    while ((first = ::open(settings.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The later take begins after the earlier one and finishes while the earlier one still waits.
    known.take(fast);
    // Only now does the earlier take get its text. Closing the pipe ends its read with "Incoming",
    // so it finishes after the fast take.
    [[maybe_unused]] const auto written = ::write(first, text.data(), text.size());
    ::close(first);
    std::atomic<bool> finished = false;
    // Any later opening of the settings by the slow resolver gets the same text until the earlier
    // take ends.
    std::thread serve([&] {
        // A reader that is done with the pipe before the write would otherwise end the test with SIGPIPE.
        sigset_t broken_pipe;
        sigemptyset(&broken_pipe);
        sigaddset(&broken_pipe, SIGPIPE);
        // Signal masks are per thread, so only this thread's writes to a pipe with no reader fail
        // with EPIPE instead of raising the signal.
        pthread_sigmask(SIG_BLOCK, &broken_pipe, nullptr);
        while (!finished) {
            const int writer = ::open(settings.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer < 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            [[maybe_unused]] const auto served = ::write(writer, text.data(), text.size());
            ::close(writer);
        }
    });
    earlier.join();
    // Set only after the earlier take has joined, so no read of the pipe is left waiting; it is
    // atomic because the serving thread polls it.
    finished = true;
    serve.join();
    // The latest snapshot is the fast take's "Saved", not "Incoming" from the take that finished
    // last.
    EXPECT_EQ(known.latest()->resolve(BaseFolder::Download), (fast_home / "Saved").string());
}

// A folder is looked at only when the call's scope names it: following a link into a share that stands still
// would hold the call up for as long as the share does.
TEST(PathScopeVariables, LookOnlyAtTheFoldersTheScopeNames) {
    struct Case {
        const char* scope;
        CommandScopes scopes;
        FolderVariables expected;
    };
    // Denied patterns name folders too. $LOG yields both $APPLOG and $LOG with the one path the
    // resolver gave. A url entry, a plain path and an unknown variable ask for no folder.
    const std::vector<Case> cases = {
        {"Downloads alone",
         {.allowed = {{"path", "$DOWNLOAD"}, {"path", "$DOWNLOAD/**/*"}}},
         {{"$DOWNLOAD", "/real/7"}}},
        {"a denied pattern's folder too",
         {.allowed = {{"path", "$DOWNLOAD/**"}}, .denied = {{"path", "$HOME/.ssh/**"}}},
         {{"$DOWNLOAD", "/real/7"}, {"$HOME", "/real/21"}}},
        {"both names of the log folder",
         {.allowed = {{"path", "$LOG/*"}}},
         {{"$APPLOG", "/real/17"}, {"$LOG", "/real/17"}}},
        {"no folder: an address, a plain path, an unknown variable",
         {.allowed = {{"url", "$HOME/*"}, {"path", "/tmp/**"}, {"path", "$NOWHERE/**"}}},
         {}},
    };
    for (const auto& [scope, scopes, expected] : cases) {
        std::set<BaseFolder> asked;
        const auto variables = scope_variables(scopes, [&](BaseFolder folder) {
            asked.insert(folder);
            return std::optional<std::string>("/real/" + std::to_string(static_cast<int>(folder)));
        });
        EXPECT_EQ(variables, expected) << scope;
        // folders_named_by must list exactly the folders that were asked for, so the two functions
        // agree.
        EXPECT_EQ(asked, folders_named_by(scopes)) << scope;
    }
}

// The file commands' own scope names Downloads alone: a resolver that fails for every other folder shows that
// no other folder is resolved, let alone followed.
TEST_F(PathFolders, AWriteScopedToDownloadsResolvesNoOtherFolder) {
    const FolderResolver folders({{"HOME", home.string()}}, "");
    const CommandScopes scopes{.allowed = {{"path", "$DOWNLOAD"}, {"path", "$DOWNLOAD/**/*"}}};
    const auto variables =
        folder_variables(scopes, [&folders](BaseFolder folder) -> std::optional<std::string> {
            if (folder != BaseFolder::Download) {
                ADD_FAILURE() << "base folder " << static_cast<int>(folder) << " was looked at";
                return std::nullopt;
            }
            return folders.resolve(folder);
        });
    EXPECT_EQ(variables, (FolderVariables{{"$DOWNLOAD", fs::path(home / "Downloads").string()}}));
    EXPECT_TRUE(is_path_allowed(scopes, (home / "Downloads" / "report.csv").string(), variables));
}

// Waits until `state` holds; false when it has not within a long while.
template <typename State> bool comes_about(State state) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!state()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// One folder whose look stands still (a link into a share that does not answer) keeps only itself unknown;
// once it answers, it is known too.
TEST(PathKnownFolders, OneFolderStandingStillLeavesEveryOtherKnown) {
    // A gate: the look for Audio waits on it until answer() runs.
    struct Share {
        std::mutex mutex;
        std::condition_variable answered;
        bool answers = false;
        void answer() {
            {
                const std::lock_guard lock(mutex);
                answers = true;
            }
            answered.notify_all();
        }
    };
    const auto share = std::make_shared<Share>();
    // Its deleter opens the gate when the test leaves, even through an early ASSERT return, so the
    // blocked look can end. The lambda's shared_ptr keeps Share alive for it.
    const std::unique_ptr<Share, void (*)(Share*)> answer_at_the_end(share.get(),
                                                                     [](Share* held) { held->answer(); });
    KnownFolders known;
    // Returns without waiting for the looks, so a snapshot grows as each folder answers and the
    // blocked one holds up no other.
    known.begin_take([share](BaseFolder folder) {
        if (folder == BaseFolder::Audio) {
            std::unique_lock lock(share->mutex);
            share->answered.wait(lock, [&] { return share->answers; });
        }
        const std::string path = "/f/" + std::to_string(static_cast<int>(folder));
        return FolderSnapshot::Folder{.path = path, .given = path, .real = path};
    });
    const auto knows = [&known](BaseFolder folder) {
        const auto taken = known.latest();
        return taken && taken->knows(folder);
    };
    ASSERT_TRUE(comes_about([&] {
        // Every folder but Audio, which the later check shows is number 1.
        for (int number = 2; number <= 23; ++number) {
            if (!knows(*base_folder_from_number(number))) {
                return false;
            }
        }
        return true;
    }));
    EXPECT_EQ(known.latest()->resolve(BaseFolder::Download), "/f/7");
    EXPECT_FALSE(knows(BaseFolder::Audio));

    // Once the gate opens, a later snapshot includes Audio.
    share->answer();
    ASSERT_TRUE(comes_about([&] { return knows(BaseFolder::Audio); }));
    EXPECT_EQ(known.latest()->resolve(BaseFolder::Audio), "/f/1");
}

} // namespace
} // namespace tolvarin
