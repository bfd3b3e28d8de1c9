#include "acl/command_scopes.h"
#include "commands/fs/file_body_sink.h"
#include "commands/fs/pending_file.h"
#include "commands/fs/write_file.h"
#include "commands/path/folder_variables.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <iostream>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <mutex>
#include <numeric>
#include <sched.h>
#include <set>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace tolvarin {
namespace {

// Failures a test makes four system calls give (FailingCalls): each function answers the error number to fail
// with, or 0 to let the call go to the system; it may also wait first, as a disk that stands still would.
// They are armed for the thread that arms them (Failing), or for every thread (FailingEverywhere), for work
// the code under test hands to threads of its own. Calls while none is armed go to the system as ever.
struct FailingCalls {
    std::function<int(const char* name)> unlinkat;
    std::function<int(unsigned int flags)> renameat2;
    std::function<int()> fdatasync;
    std::function<int(int fd)> write;
};

thread_local const FailingCalls* failing_calls = nullptr;
std::atomic<const FailingCalls*> failing_everywhere = nullptr;

// Arms the failures for this thread for as long as it lives.
class Failing {
  public:
    explicit Failing(const FailingCalls& calls) : saved_(std::exchange(failing_calls, &calls)) {}
    Failing(const Failing&) = delete;
    Failing& operator=(const Failing&) = delete;
    ~Failing() { failing_calls = saved_; }

  private:
    const FailingCalls* saved_;
};

// Arms the failures for every thread for as long as it lives.
class FailingEverywhere {
  public:
    explicit FailingEverywhere(const FailingCalls& calls) { failing_everywhere = &calls; }
    FailingEverywhere(const FailingEverywhere&) = delete;
    FailingEverywhere& operator=(const FailingEverywhere&) = delete;
    ~FailingEverywhere() { failing_everywhere = nullptr; }
};

// The error number to fail with, armed for `which`, or 0.
template <typename Call, typename... Args> int injected(Call FailingCalls::*which, Args... args) {
    const FailingCalls* armed = failing_calls != nullptr ? failing_calls : failing_everywhere.load();
    return armed != nullptr && armed->*which ? (armed->*which)(args...) : 0;
}

} // namespace
} // namespace tolvarin

// The program's own calls of these reach the definitions here first; each goes on to the system unless the
// calling thread armed a failure for it.
extern "C" int unlinkat(int folder, const char* name, int flags) noexcept {
    if (const int error = tolvarin::injected(&tolvarin::FailingCalls::unlinkat, name)) {
        errno = error;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_unlinkat, folder, name, flags));
}

extern "C" int renameat2(int from_folder, const char* from, int to_folder, const char* to,
                         unsigned int flags) noexcept {
    if (const int error = tolvarin::injected(&tolvarin::FailingCalls::renameat2, flags)) {
        errno = error;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_renameat2, from_folder, from, to_folder, to, flags));
}

extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
    if (const int error = tolvarin::injected(&tolvarin::FailingCalls::write, fd)) {
        errno = error;
        return -1;
    }
    return ::syscall(SYS_write, fd, bytes, count);
}

extern "C" int fdatasync(int fd) {
    if (const int error = tolvarin::injected(&tolvarin::FailingCalls::fdatasync)) {
        errno = error;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_fdatasync, fd));
}

namespace tolvarin {
namespace {

namespace fs = std::filesystem;

std::string read_text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

CommandScopes downloads_scope() {
    const auto list = build_resolved_access_list();
    const auto& scope = list.command_scopes.at(DOWNLOADS_SCOPE);
    return {scope.allowed, scope.denied};
}

// A home folder with Downloads and a folder beside it; writes are checked against the shell's Downloads
// scope.
class FsWriteFile : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tolvarin-write-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = fs::canonical(pattern);
        downloads = root / "home" / "Downloads";
        outside = root / "outside";
        fs::create_directories(downloads);
        fs::create_directories(outside);
        folders = std::make_shared<const FolderResolver>(
            std::map<std::string, std::string>{{"HOME", (root / "home").string()}}, "");
    }
    void TearDown() override { fs::remove_all(root); }

    // A sink for a large body bound for `path`, its work run at once unless `runner` is given.
    std::shared_ptr<BodySink> sink_for(
        const std::string& path, const std::string& options = R"({"baseDir":7})",
        TaskRunner runner = [](std::function<void()> work) { work(); },
        std::function<void()> on_scope_check = [] {}) {
        CommandCall call;
        call.key = "plugin:fs|write_file";
        call.headers = {{"path", path}, {"options", options}};
        const PathScopeCheck check = [folders = folders, on_scope_check](const std::string& checked) {
            on_scope_check();
            return is_path_allowed(downloads_scope(), checked, folder_variables(*folders));
        };
        return open_file_body_sink(call, folders, check, std::move(runner), names);
    }

    CommandResult write(std::optional<std::string> path, Payload body,
                        std::optional<std::string> options = R"({"baseDir":7})") {
        CommandCall call;
        call.key = "plugin:fs|write_file";
        call.payload = std::move(body);
        if (path) {
            call.headers["path"] = *path;
        }
        if (options) {
            call.headers["options"] = *options;
        }
        return fs_write_file(call, *folders, in_downloads(), names);
    }

    // The check of a path against the shell's Downloads scope, with the folders as they are now.
    PathScopeCheck in_downloads() const {
        return [variables = folder_variables(*folders)](const std::string& path) {
            return is_path_allowed(downloads_scope(), path, variables);
        };
    }

    static CommandResult null_answer() { return nlohmann::json(nullptr); }

    fs::path root;
    fs::path downloads;
    fs::path outside;
    std::shared_ptr<const FolderResolver> folders;
    std::shared_ptr<PendingNames> names = std::make_shared<PendingNames>(); // ended by the program's end
};

TEST_F(FsWriteFile, WritesUnderTheDecodedName) {
    const Bytes content{'o', 'k'};
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"report.xlsx", "report.xlsx"},
        {"Q3%20report%20(final).pdf", "Q3 report (final).pdf"},
        {"%C3%A9t%C3%A9%20%E6%97%A5%E6%9C%AC.xlsx", "été 日本.xlsx"},
        {"a..b.pdf", "a..b.pdf"},
        {"C%3A%5Cexport", "C:\\export"}, // a drive letter is a name here, not an address
        {"file%3A%2F%2F" + downloads.string() + "%2Fvia%2520address.pdf", "via address.pdf"},
        {downloads.string() + "%2Fabsolute.pdf", "absolute.pdf"},
    };
    for (const auto& [header, name] : cases) {
        EXPECT_EQ(write(header, content), null_answer()) << header;
        EXPECT_EQ(read_text(downloads / name), "ok") << header;
    }
}

TEST_F(FsWriteFile, TakesRawBytesOrAJsonByteArray) {
    const std::vector<std::pair<Payload, std::string>> cases = {
        {Bytes{'a', 0, 'b'}, std::string("a\0b", 3)},
        {nlohmann::json::array({104, 105}), "hi"},
        {nlohmann::json::array(), ""},
        {Bytes{}, ""},
        {BytePieces{{Bytes{'a', 0}, Bytes{'b'}, Bytes{}, Bytes{255}}}, std::string("a\0b\xff", 4)},
    };
    for (const auto& [body, expected] : cases) {
        std::ofstream(downloads / "out.bin") << "previous, longer content";
        EXPECT_EQ(write("out.bin", body), null_answer());
        EXPECT_EQ(read_text(downloads / "out.bin"), expected);
    }
}

TEST_F(FsWriteFile, OpensAsTheOptionsSay) {
    struct Case {
        std::string options;
        bool exists_before;
        CommandResult answer;
        std::string content_after; // "-" when the file must not exist
    };
    const std::string path = (downloads / "file.txt").string();
    const std::vector<Case> cases = {
        {" null ", true, null_answer(), "new"},
        {"undefined", false, null_answer(), "new"},
        {R"({"baseDir":7,"append":true})", true, null_answer(), "oldnew"},
        {R"({"baseDir":7,"create":false})", false,
         std::unexpected("failed to open file at path: " + path +
                         " with error: No such file or directory (os error 2)"),
         "-"},
        {R"({"baseDir":7,"create":false})", true, null_answer(), "new"},
        {R"({"baseDir":7,"createNew":true})", true,
         std::unexpected("failed to open file at path: " + path + " with error: File exists (os error 17)"),
         "old"},
        {R"({"baseDir":7,"createNew":true,"create":false})", false, null_answer(), "new"},
    };
    for (const auto& [options, exists_before, answer, content_after] : cases) {
        fs::remove(downloads / "file.txt");
        if (exists_before) {
            std::ofstream(downloads / "file.txt") << "old";
        }
        // Without baseDir the path must carry the folder itself.
        const std::string header = options.find("baseDir") == std::string::npos ? path : "file.txt";
        EXPECT_EQ(write(header, Bytes{'n', 'e', 'w'}, options), answer) << options;
        if (content_after == "-") {
            EXPECT_FALSE(fs::exists(downloads / "file.txt")) << options;
        } else {
            EXPECT_EQ(read_text(downloads / "file.txt"), content_after) << options;
        }
    }
}

TEST_F(FsWriteFile, AppliesThePermissionBitsOfTheModeToAFileItCreates) {
    // Set-user-id, set-group-id and sticky bits are dropped: a page must not hand them out.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    for (const unsigned mode : {0600U, 04755U, 02750U, 01777U, 07700U}) {
        const std::string name = "mode-" + std::to_string(mode) + ".txt";
        ASSERT_EQ(write(name, Bytes{'x'}, R"({"baseDir":7,"mode":)" + std::to_string(mode) + "}"),
                  null_answer());
        struct stat info {};
        ASSERT_EQ(::stat((downloads / name).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, mode & 0777 & ~mask) << std::oct << mode;
    }
}

TEST_F(FsWriteFile, RefusesBadTargetsAndBodiesWithoutTouchingTheFile) {
    std::ofstream(downloads / "kept.txt") << "keep me";
    const std::string traversal = "cannot traverse directory, rewrite the path without the use of `../`";
    struct Case {
        std::optional<std::string> path;
        Payload body;
        std::optional<std::string> options;
        std::string refusal;
    };
    const std::vector<Case> cases = {
        {std::nullopt, Bytes{'x'}, R"({"baseDir":7})", "missing file path"},
        {"kept%FF.txt", Bytes{'x'}, R"({"baseDir":7})", "path is not a valid UTF-8"},
        {"..%C0%AFkept.txt", Bytes{'x'}, R"({"baseDir":7})", "path is not a valid UTF-8"}, // overlong "/"
        {"https%3A%2F%2Fexample.com%2Fkept.txt", Bytes{'x'}, R"({"baseDir":7})", "URL is not a valid path"},
        {"file%3A%2F%2Fserver%2Fshare%2Fkept.txt", Bytes{'x'}, R"({"baseDir":7})", "URL is not a valid path"},
        {"file%3A%2F%2F%2Ftmp%2Fa%252Fb", Bytes{'x'}, R"({"baseDir":7})", "URL is not a valid path"},
        {"..%2Foutside%2Fx", Bytes{'x'}, R"({"baseDir":7})", traversal},
        {"sub%2F..%2F..%2Fx", Bytes{'x'}, R"({"baseDir":7})", traversal},
        {"..", Bytes{'x'}, R"({"baseDir":7})", traversal},
        {"kept.txt", Bytes{'x'}, R"({"baseDir":99})", "unknown path"},
        {"kept.txt", Bytes{'x'}, R"({"baseDir":"7"})",
         "invalid type: string \"7\", expected a base folder number for key `baseDir`"},
        {"kept.txt", Bytes{'x'}, std::string(100000, '[') + std::string(100000, ']'),
         "JSON nested deeper than 512 levels"},
        {(outside / "x.txt").string(), Bytes{'x'}, R"({"baseDir":7})",
         "forbidden path: " + (outside / "x.txt").string()},
        {"file%3A%2F%2F" + downloads.string() + "%2F..%2F..%2Foutside%2Fx.txt", Bytes{'x'},
         R"({"baseDir":7})", "forbidden path: " + (outside / "x.txt").string()},
        {"x.txt", Bytes{'x'}, std::nullopt, "forbidden path: x.txt"}, // relative to the current folder
        {"kept.txt", nlohmann::json::object(), R"({"baseDir":7})", "unexpected invoke body"},
        {"kept.txt", nlohmann::json("text"), R"({"baseDir":7})", "unexpected invoke body"},
        {"kept.txt", nlohmann::json::array({104, 256}), R"({"baseDir":7})",
         "invalid byte in the data to write: 256"},
        {"kept.txt", nlohmann::json::array({-1}), R"({"baseDir":7})",
         "invalid byte in the data to write: -1"},
        {"kept.txt", nlohmann::json::array({"a"}), R"({"baseDir":7})",
         "invalid byte in the data to write: \"a\""},
        {"new.txt", nlohmann::json::object(), R"({"baseDir":7})", "unexpected invoke body"},
    };
    for (const auto& [path, body, options, refusal] : cases) {
        EXPECT_EQ(write(path, body, options), std::unexpected(refusal)) << path.value_or("(no path)");
        EXPECT_EQ(read_text(downloads / "kept.txt"), "keep me") << path.value_or("(no path)");
    }
    EXPECT_FALSE(fs::exists(downloads / "new.txt"));
    EXPECT_TRUE(fs::is_empty(outside));
}

TEST_F(FsWriteFile, MalformedOptionsAnswerTheJsonReadersText) {
    const auto answer = write("a.txt", Bytes{'x'}, "{baseDir:7}");
    ASSERT_FALSE(answer);
    EXPECT_TRUE(answer.error().starts_with("[json.exception.parse_error.101] parse error")) << answer.error();
}

TEST_F(FsWriteFile, QuotesNoMoreOfAPageValueThanARefusalMay) {
    const std::string long_text(100000, 'x');
    for (const auto& options :
         {R"({"baseDir":")" + long_text + R"("})", R"({"baseDir":7,"append":[")" + long_text + R"(",1]})",
          R"({"baseDir":")" + long_text}) {
        const auto answer = write("kept.txt", Bytes{'x'}, options);
        ASSERT_FALSE(answer);
        EXPECT_LT(answer.error().size(), 4200U) << answer.error().substr(0, 80);
    }
    const auto deep = write("kept.txt", nlohmann::json::parse(std::string(500, '[') + std::string(500, ']')));
    ASSERT_FALSE(deep);
    EXPECT_EQ(deep.error(),
              "invalid byte in the data to write: " + std::string(499, '[') + std::string(499, ']'));
}

TEST_F(FsWriteFile, NeverTakesTheHomeFolderForDownloads) {
    const fs::path home = root / "home";
    fs::create_directory_symlink(home, root / "link-to-home");
    const std::vector<std::string> settings = {
        "$HOME/",     "$HOME", "$HOME/.", "$HOME/Documents/..", "/", (root / "link-to-home").string(),
        root.string()};
    for (const std::string& setting : settings) {
        fs::create_directories(home / ".config");
        std::ofstream(home / ".config" / "user-dirs.dirs") << "XDG_DOWNLOAD_DIR=\"" << setting << "\"\n";
        EXPECT_EQ(write(".bashrc", Bytes{'x'}), null_answer()) << setting;
        EXPECT_FALSE(fs::exists(home / ".bashrc")) << setting;
        EXPECT_EQ(read_text(downloads / ".bashrc"), "x") << setting;
        fs::remove(downloads / ".bashrc");
    }
}

TEST_F(FsWriteFile, CreatesNoFolders) {
    const std::string path = (downloads / "reports" / "q3.xlsx").string();
    EXPECT_EQ(write("reports%2Fq3.xlsx", Bytes{'x'}),
              std::unexpected("failed to open file at path: " + path +
                              " with error: No such file or directory (os error 2)"));
    EXPECT_FALSE(fs::exists(downloads / "reports"));

    fs::create_directory(downloads / "reports");
    EXPECT_EQ(write("reports%2Fq3.xlsx", Bytes{'x'}), null_answer());
    EXPECT_EQ(read_text(downloads / "reports" / "q3.xlsx"), "x");
}

TEST_F(FsWriteFile, NeverWritesThroughALinkToOutside) {
    std::ofstream(outside / "target.txt") << "outside";
    fs::create_directory_symlink(outside, downloads / "folder-link");
    fs::create_symlink(outside / "target.txt", downloads / "file-link.txt");
    fs::create_symlink(outside / "not-yet.txt", downloads / "dangling-link.txt");
    for (const std::string name :
         {"folder-link/target.txt", "folder-link/new.txt", "file-link.txt", "dangling-link.txt"}) {
        std::string header = name;
        if (const auto slash = header.find('/'); slash != std::string::npos) {
            header.replace(slash, 1, "%2F");
        }
        EXPECT_EQ(write(header, Bytes{'x'}),
                  std::unexpected("forbidden path: " + (downloads / name).string()))
            << name;
    }
    EXPECT_EQ(read_text(outside / "target.txt"), "outside");
    EXPECT_FALSE(fs::exists(outside / "new.txt"));
    EXPECT_FALSE(fs::exists(outside / "not-yet.txt"));
}

TEST_F(FsWriteFile, WorksWhenDownloadsItselfIsALink) {
    fs::remove(downloads);
    fs::create_directory(root / "real-downloads");
    fs::create_directory_symlink(root / "real-downloads", downloads);
    EXPECT_EQ(write("a.txt", Bytes{'x'}), null_answer());
    EXPECT_EQ(read_text(root / "real-downloads" / "a.txt"), "x");
}

// A body holding every byte value, in an order that differs from one part to the next.
Bytes every_byte_value(std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 31 + (i >> 8));
    }
    return bytes;
}

// The body handed to the sink in parts of `part` bytes, in the order of `order` (part numbers).
void put_parts(BodySink& sink, const Bytes& body, std::size_t part, const std::vector<std::size_t>& order) {
    for (const std::size_t number : order) {
        const std::size_t offset = number * part;
        const std::size_t size = std::min(part, body.size() - offset);
        sink.put(offset, Bytes(body.begin() + offset, body.begin() + offset + size));
    }
}

TEST_F(FsWriteFile, WritesABodyTakenInPartsByteForByte) {
    const Bytes body = every_byte_value(4 * 1000 + 3);
    struct Case {
        std::string name;
        std::optional<std::string> existing; // the file's content before the write
        std::string final_options;           // the options of the call once its last part is in
        std::string expected;
    };
    const std::string written(body.begin(), body.end());
    const std::vector<Case> cases = {
        {"new.bin", std::nullopt, R"({"baseDir":7})", written},
        {"longer.bin", std::string(10000, 'o'), R"({"baseDir":7})", written},
        {"appended.bin", "ab", R"({"baseDir":7,"append":true})", "ab" + written},
    };
    for (const auto& [name, existing, final_options, expected] : cases) {
        if (existing) {
            std::ofstream(downloads / name) << *existing;
            fs::permissions(downloads / name,
                            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
        }
        const auto sink = sink_for(name);
        ASSERT_NE(sink, nullptr) << name;
        put_parts(*sink, body, 1000, {4, 1, 0, 3, 2});
        EXPECT_EQ(write(name, SunkBytes{sink}, final_options), null_answer()) << name;
        EXPECT_EQ(read_text(downloads / name), expected) << name;
        if (existing) {
            EXPECT_EQ(fs::status(downloads / name).permissions() & fs::perms::all,
                      fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
                << name;
        }
    }
    // Nothing is left beside the targets.
    EXPECT_EQ(std::distance(fs::directory_iterator(downloads), fs::directory_iterator()), 3);
}

// Both ways a body reaches a file: whole, or in parts through a sink.
enum class Path { whole, in_parts };

TEST_F(FsWriteFile, ReplacesAFileWithoutItsSetIdAndStickyBits) {
    const Bytes body = every_byte_value(3000);
    for (const Path path : {Path::whole, Path::in_parts}) {
        for (const unsigned mode : {04755U, 02750U, 01777U, 06711U}) {
            const fs::path target = downloads / "tool";
            std::ofstream(target) << "old";
            ASSERT_EQ(::chmod(target.c_str(), mode), 0);
            CommandResult result;
            if (path == Path::whole) {
                result = write("tool", body);
            } else {
                const auto sink = sink_for("tool");
                ASSERT_NE(sink, nullptr);
                put_parts(*sink, body, 1000, {2, 0, 1});
                result = write("tool", SunkBytes{sink});
            }
            EXPECT_EQ(result, null_answer()) << std::oct << mode;
            struct stat info {};
            ASSERT_EQ(::stat(target.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 07000, 0U) << std::oct << mode;
            EXPECT_EQ(read_text(target), std::string(body.begin(), body.end()));
            fs::remove(target);
        }
    }
}

TEST_F(FsWriteFile, RefusesAFileWithASecondNameAndLeavesItsTwinAsItWas) {
    const Bytes body = every_byte_value(3000);
    const fs::path twin = outside / "twin.txt";
    std::ofstream(twin) << "outside";
    fs::create_hard_link(twin, downloads / "linked.txt");
    const std::string refusal = "failed to open file at path: " + (downloads / "linked.txt").string() +
                                " with error: Too many links (os error 31)";
    for (const std::string options : {R"({"baseDir":7})", R"({"baseDir":7,"append":true})"}) {
        EXPECT_EQ(write("linked.txt", Bytes{'x'}, options), std::unexpected(refusal)) << options;
    }
    const auto sink = sink_for("linked.txt");
    if (sink != nullptr) {
        put_parts(*sink, body, 1000, {0, 1, 2});
        EXPECT_EQ(write("linked.txt", SunkBytes{sink}), std::unexpected(refusal));
    }
    EXPECT_EQ(read_text(twin), "outside");
    EXPECT_EQ(read_text(downloads / "linked.txt"), "outside");
}

TEST_F(FsWriteFile, ABodyTakenInPartsChangesNothingUntilItIsWrittenWhole) {
    std::ofstream(downloads / "kept.txt") << "keep me";
    std::ofstream(outside / "target.txt") << "outside";
    fs::create_symlink(outside / "target.txt", downloads / "file-link.txt");
    const Bytes body = every_byte_value(3000);

    // Abandoned half-way (its call refused or expired): the sink goes without a write.
    put_parts(*sink_for("kept.txt"), body, 1000, {0, 2});
    EXPECT_EQ(read_text(downloads / "kept.txt"), "keep me");

    // A link in the target's place is refused as ever.
    const auto through_link = sink_for("file-link.txt");
    ASSERT_NE(through_link, nullptr);
    put_parts(*through_link, body, 1000, {0, 1, 2});
    EXPECT_EQ(write("file-link.txt", SunkBytes{through_link}),
              std::unexpected("forbidden path: " + (downloads / "file-link.txt").string()));
    EXPECT_EQ(read_text(outside / "target.txt"), "outside");
    EXPECT_TRUE(fs::is_symlink(downloads / "file-link.txt"));
    EXPECT_EQ(std::distance(fs::directory_iterator(downloads), fs::directory_iterator()), 2);
}

TEST_F(FsWriteFile, TakesInPartsOnlyBodiesThatReplaceAFileItMayWrite) {
    // What the headers alone refuse, or a body that does not replace a file, is kept as usual.
    for (const auto& [path, options] : std::vector<std::pair<std::string, std::string>>{
             {"a.bin", R"({"baseDir":7,"append":true})"},
             {"a.bin", R"({"baseDir":7,"createNew":true})"},
             {"..%2Fa.bin", R"({"baseDir":7})"},
         }) {
        EXPECT_EQ(sink_for(path, options), nullptr) << path << " " << options;
    }
    // A target the folder checks refuse is known only once the sink looks: it then writes nothing, and the
    // call is refused in the words of a whole body.
    const Bytes body = every_byte_value(3000);
    for (const std::string path : {(outside / "a.bin").string(), std::string("missing%2Fa.bin")}) {
        const auto sink = sink_for(path);
        ASSERT_NE(sink, nullptr) << path;
        put_parts(*sink, body, 1000, {1, 0, 2});
        EXPECT_EQ(write(path, SunkBytes{sink}), write(path, body)) << path;
    }
    EXPECT_TRUE(fs::is_empty(downloads));
    EXPECT_TRUE(fs::is_empty(outside));
}

TEST_F(FsWriteFile, LooksAtTheTargetOnlyOnTheRunnerAndWritesThePartsThatCameFirst) {
    std::vector<std::function<void()>> queued;
    std::mutex queue_mutex;
    std::vector<std::thread::id> checked_on;
    const auto sink = sink_for(
        "early.bin", R"({"baseDir":7})",
        [&](std::function<void()> work) {
            const std::lock_guard lock(queue_mutex);
            queued.push_back(std::move(work));
        },
        [&] { checked_on.push_back(std::this_thread::get_id()); });
    ASSERT_NE(sink, nullptr);
    EXPECT_TRUE(checked_on.empty()) << "the target was looked at on the caller's thread";

    const Bytes body = every_byte_value(3000);
    put_parts(*sink, body, 1000, {2, 0, 1});
    std::thread worker([&] {
        for (;;) {
            std::function<void()> work;
            {
                const std::lock_guard lock(queue_mutex);
                if (queued.empty()) {
                    return;
                }
                work = std::move(queued.front());
                queued.erase(queued.begin());
            }
            work();
        }
    });
    const auto worker_id = worker.get_id();
    worker.join();
    EXPECT_EQ(checked_on, std::vector<std::thread::id>{worker_id});
    EXPECT_EQ(write("early.bin", SunkBytes{sink}), null_answer());
    EXPECT_EQ(read_text(downloads / "early.bin"), std::string(body.begin(), body.end()));
}

// What an answer tells, readable in a failure: the refusal's text, or the value answered.
std::string told(const CommandResult& result) {
    if (!result) {
        return result.error();
    }
    const auto* value = std::get_if<nlohmann::json>(&*result);
    return "answered " + (value != nullptr ? value->dump() : std::string("bytes"));
}

std::set<std::string> names_in(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// A peer at the far end of a named pipe: a reader that takes nothing until the test looks.
class PipeReader {
  public:
    explicit PipeReader(const fs::path& fifo)
        : fd_(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {}
    // What reached the pipe so far.
    std::size_t waiting() const {
        char buffer[4096];
        std::size_t total = 0;
        for (ssize_t got; (got = ::read(fd_.get(), buffer, sizeof buffer)) > 0;) {
            total += static_cast<std::size_t>(got);
        }
        return total;
    }

  private:
    FileDescriptor fd_;
};

TEST_F(FsWriteFile, RefusesAtOnceATargetThatIsNoRegularFile) {
    ASSERT_EQ(::mkfifo((downloads / "pipe.csv").c_str(), 0666), 0);
    ASSERT_EQ(::mkfifo((downloads / "read-pipe.csv").c_str(), 0666), 0);
    const PipeReader reader(downloads / "read-pipe.csv");
    {
        FileDescriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string at = (downloads / "socket.csv").string();
        ASSERT_LT(at.size(), sizeof address.sun_path);
        at.copy(address.sun_path, at.size());
        ASSERT_EQ(::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    }
    std::vector<std::pair<std::string, std::string>> targets = {
        {"pipe.csv", "a named pipe"}, {"read-pipe.csv", "a named pipe"}, {"socket.csv", "a socket"}};
    // Only a privileged user may make a device; the null device takes any bytes without a word.
    if (::mknod((downloads / "device.csv").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0) {
        targets.emplace_back("device.csv", "a device");
    } else {
        std::cerr << "no device case: this user may not make a device node\n";
    }

    const Bytes body = every_byte_value(3000);
    for (const auto& [name, kind] : targets) {
        for (const Path path : {Path::whole, Path::in_parts}) {
            for (const std::string options : {R"({"baseDir":7})", R"({"baseDir":7,"append":true})"}) {
                const std::string label = name + (path == Path::whole ? " whole " : " in parts ") + options;
                std::shared_ptr<BodySink> sink;
                if (path == Path::in_parts) {
                    sink = sink_for(name);
                    ASSERT_NE(sink, nullptr) << label;
                    put_parts(*sink, body, 1000, {1, 0, 2});
                }
                auto answer = std::async(std::launch::async, [&] {
                    return path == Path::whole ? write(name, body, options)
                                               : write(name, SunkBytes{sink}, options);
                });
                if (answer.wait_for(std::chrono::seconds(1)) != std::future_status::ready) {
                    ADD_FAILURE() << label << ": no answer within a second";
                    // A reader lets a writer stuck on the pipe go, so that the test can end.
                    const PipeReader release(downloads / name);
                    answer.wait();
                }
                EXPECT_EQ(told(answer.get()), "failed to open file at path: " + (downloads / name).string() +
                                                  " with error: " + kind + ", not a regular file")
                    << label;
            }
        }
    }
    EXPECT_EQ(reader.waiting(), 0U);
    std::set<std::string> names;
    for (const auto& [name, kind] : targets) {
        names.insert(name);
    }
    EXPECT_EQ(names_in(downloads), names);
    EXPECT_EQ(write("after.csv", Bytes{'o', 'k'}), null_answer());
    EXPECT_EQ(read_text(downloads / "after.csv"), "ok");
}

// Writes past `limit` bytes into any file fail as they do on a full disk, for as long as it lives: the system
// refuses them (EFBIG), so no write of the shell needs a way in for the test.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t limit) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        const rlimit lowered{limit, saved_.rlim_max};
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &lowered), 0);
        // Past the limit the system also sends SIGXFSZ, which would end the test.
        saved_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, saved_handler_);
    }

  private:
    rlimit saved_{};
    void (*saved_handler_)(int) = nullptr;
};

// Whether the file holds exactly `bytes`; told by sizes and the first difference, not by the whole content.
::testing::AssertionResult holds(const fs::path& file, const Bytes& bytes) {
    const std::string content = read_text(file);
    if (content.size() != bytes.size()) {
        return ::testing::AssertionFailure()
               << file.filename() << " holds " << content.size() << " bytes, not " << bytes.size();
    }
    const auto differ =
        std::mismatch(content.begin(), content.end(), bytes.begin(),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
    if (differ.first != content.end()) {
        return ::testing::AssertionFailure()
               << file.filename() << " differs at byte " << (differ.first - content.begin());
    }
    return ::testing::AssertionSuccess();
}

// The file systems Downloads may be on: one with unnamed files, and one without (a network share, a memory
// stick), where the new bytes wait under a passing name.
enum class Disk { unnamed_files, no_unnamed_files };

// Runs `work` on a thread of its own, on which for Disk::no_unnamed_files the system refuses unnamed files as
// such a file system does. False when this system cannot be made to.
bool run_on(Disk disk, const std::function<void()>& work) {
#if defined(__x86_64__)
    constexpr std::uint32_t architecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr std::uint32_t architecture = AUDIT_ARCH_AARCH64;
#else
    if (disk == Disk::no_unnamed_files) {
        return false;
    }
    constexpr std::uint32_t architecture = 0;
#endif
    bool ran = false;
    std::thread thread([&] {
        if (disk == Disk::no_unnamed_files) {
            // openat with O_TMPFILE fails with EOPNOTSUPP; the flags' low half is all a filter can read.
            sock_filter filter[] = {
                BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
                BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, architecture, 1, 0),
                BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
                BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
                BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 3),
                BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
                BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, O_TMPFILE & ~O_DIRECTORY, 0, 1),
                BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
                BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            };
            const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
            // Binds this thread alone, and ends with it.
            if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
                ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) != 0) {
                return;
            }
        }
        work();
        ran = true;
    });
    thread.join();
    return ran;
}

const char* name_of(Disk disk) {
    return disk == Disk::unnamed_files ? "with unnamed files" : "without unnamed files";
}

// The new file takes the old one's name once it is whole: a program that has the old file open goes on
// reading the old bytes, never a half-written mix.
TEST_F(FsWriteFile, PutsANewFileInTheOldOnesPlaceWhetherOrNotTheFileSystemHasUnnamedFiles) {
    const Bytes body = every_byte_value(3000);
    const std::string written(body.begin(), body.end());
    struct Case {
        std::string name;
        Path path;
        std::string options;
        std::optional<std::string> existing;
        CommandResult answer;
        std::string content_after;
        mode_t mode_after;
    };
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const std::string exists = "failed to open file at path: " + (downloads / "kept.csv").string() +
                               " with error: File exists (os error 17)";
    const std::vector<Case> cases = {
        {"replaced.csv", Path::whole, R"({"baseDir":7})", "old", null_answer(), written, 0640},
        {"new.csv", Path::whole, R"({"baseDir":7,"mode":416})", std::nullopt, null_answer(), written,
         0640 & ~mask},
        {"created.csv", Path::whole, R"({"baseDir":7,"createNew":true})", std::nullopt, null_answer(),
         written, 0666 & ~mask},
        {"kept.csv", Path::whole, R"({"baseDir":7,"createNew":true})", "old", std::unexpected(exists), "old",
         0640},
        {"appended.csv", Path::whole, R"({"baseDir":7,"append":true})", std::nullopt, null_answer(), written,
         0666 & ~mask},
        {"replaced-in-parts.csv", Path::in_parts, R"({"baseDir":7})", "old", null_answer(), written, 0640},
        {"new-in-parts.csv", Path::in_parts, R"({"baseDir":7})", std::nullopt, null_answer(), written,
         0666 & ~mask},
    };
    for (const Disk disk : {Disk::unnamed_files, Disk::no_unnamed_files}) {
        for (const auto& [name, path, options, existing, answer, content_after, mode_after] : cases) {
            const std::string label = name + " " + name_of(disk);
            const fs::path target = downloads / name;
            fs::remove(target);
            std::optional<FileDescriptor> reader;
            if (existing) {
                std::ofstream(target) << *existing;
                ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
                reader.emplace(::open(target.c_str(), O_RDONLY | O_CLOEXEC));
            }
            CommandResult result;
            ASSERT_TRUE(run_on(disk, [&] {
                if (path == Path::whole) {
                    result = write(name, body, options);
                } else {
                    const auto sink = sink_for(name);
                    ASSERT_NE(sink, nullptr);
                    put_parts(*sink, body, 1000, {1, 2, 0});
                    result = write(name, SunkBytes{sink}, options);
                }
            })) << "this system cannot refuse unnamed files to a test";
            EXPECT_EQ(told(result), told(answer)) << label;
            EXPECT_EQ(read_text(target), content_after) << label;
            struct stat info {};
            ASSERT_EQ(::stat(target.c_str(), &info), 0) << label;
            EXPECT_EQ(info.st_mode & 07777, mode_after) << std::oct << label;
            if (reader) {
                std::string seen(100, '\0');
                seen.resize(static_cast<std::size_t>(
                    std::max<ssize_t>(0, ::pread(reader->get(), seen.data(), seen.size(), 0))));
                EXPECT_EQ(seen, *existing) << label << ": the old file changed under its reader";
            }
        }
        std::set<std::string> names;
        for (const auto& each : cases) {
            names.insert(each.name);
        }
        EXPECT_EQ(names_in(downloads), names) << name_of(disk);
    }
}

TEST_F(FsWriteFile, AFailedWriteLeavesTheFileAsItWasAndNothingBeside) {
    constexpr std::size_t limit = 64 * 1024;
    struct Case {
        std::string name;
        Path path;
        std::string options;                 // of the call once its body is in
        std::optional<std::size_t> existing; // the size of the file before the write; none: no file
        std::size_t body;
    };
    const std::vector<Case> cases = {
        {"replaced-whole.csv", Path::whole, R"({"baseDir":7})", 16 * 1024, 100 * 1024},
        {"new-whole.csv", Path::whole, R"({"baseDir":7})", std::nullopt, 100 * 1024},
        {"kept-whole.csv", Path::whole, R"({"baseDir":7,"create":false})", 16 * 1024, 100 * 1024},
        {"appended-whole.csv", Path::whole, R"({"baseDir":7,"append":true})", 16 * 1024, 100 * 1024},
        {"appended-new.csv", Path::whole, R"({"baseDir":7,"append":true})", std::nullopt, 100 * 1024},
        {"created-new.csv", Path::whole, R"({"baseDir":7,"createNew":true})", std::nullopt, 100 * 1024},
        {"replaced-in-parts.csv", Path::in_parts, R"({"baseDir":7})", 16 * 1024, 120 * 1024},
        {"new-in-parts.csv", Path::in_parts, R"({"baseDir":7})", std::nullopt, 120 * 1024},
        // The parts fit; the file they are added to does not take them all.
        {"appended-in-parts.csv", Path::in_parts, R"({"baseDir":7,"append":true})", 40 * 1024, 40 * 1024},
    };
    for (const Disk disk : {Disk::unnamed_files, Disk::no_unnamed_files}) {
        for (const auto& [name, path, options, existing, size] : cases) {
            const std::string label = name + " " + name_of(disk);
            const fs::path target = downloads / name;
            fs::remove(target);
            const Bytes old = every_byte_value(existing.value_or(0));
            if (existing) {
                std::ofstream(target, std::ios::binary)
                    .write(reinterpret_cast<const char*>(old.data()),
                           static_cast<std::streamsize>(old.size()));
            }
            const auto before = names_in(downloads);
            const Bytes body(size, 'n');
            CommandResult result;
            ASSERT_TRUE(run_on(disk, [&] {
                const FileSizeLimit full(limit);
                if (path == Path::whole) {
                    result = write(name, body, options);
                } else {
                    const auto sink = sink_for(name);
                    ASSERT_NE(sink, nullptr);
                    put_parts(*sink, body, (size + 2) / 3, {2, 0, 1});
                    result = write(name, SunkBytes{sink}, options);
                }
            })) << "this system cannot refuse unnamed files to a test";
            EXPECT_EQ(told(result), "failed to write bytes to file at path: " + target.string() +
                                        " with error: File too large (os error 27)")
                << label;
            if (existing) {
                EXPECT_TRUE(holds(target, old)) << label;
            } else {
                EXPECT_FALSE(fs::exists(target)) << label;
            }
            EXPECT_EQ(names_in(downloads), before) << label;
        }
    }
}

// A call of write_file for `name` in Downloads, as the page sends it.
CommandCall write_call(const std::string& name) {
    CommandCall call;
    call.key = "plugin:fs|write_file";
    call.headers = {{"path", name}, {"options", R"({"baseDir":7})"}};
    return call;
}

// A folder takes the target's name while the new bytes are written, after the target was looked at: the
// replacement must not hide the folder under a passing name and answer as if it had written the file.
TEST_F(FsWriteFile, RefusesAndPutsBackAFolderThatTookTheNameWhileTheBytesWereWritten) {
    const Bytes body = every_byte_value(3000);
    for (const Disk disk : {Disk::unnamed_files, Disk::no_unnamed_files}) {
        for (const bool replaces : {true, false}) {
            const std::string name = replaces ? "replaced.csv" : "new.csv";
            const std::string label = name + " " + name_of(disk);
            const fs::path target = downloads / name;
            if (replaces) {
                std::ofstream(target) << "old";
            }
            CommandResult result;
            ASSERT_TRUE(run_on(disk, [&] {
                auto checked = checked_target(write_call(name), *folders, in_downloads());
                ASSERT_TRUE(checked) << checked.error();
                auto existing = look_at_target(*checked);
                ASSERT_TRUE(existing) << existing.error();
                result = write_content(*checked, std::move(*existing), names, [&](int fd) {
                    fs::remove(target);
                    fs::create_directory(target);
                    std::ofstream(target / "kept.txt") << "the user's";
                    return write_all(fd, body);
                });
            })) << "this system cannot refuse unnamed files to a test";
            EXPECT_EQ(told(result), "failed to open file at path: " + target.string() +
                                        " with error: Is a directory (os error 21)")
                << label;
            EXPECT_TRUE(fs::is_directory(target)) << label;
            EXPECT_EQ(read_text(target / "kept.txt"), "the user's") << label;
            EXPECT_EQ(names_in(downloads), std::set<std::string>{name}) << label;
            fs::remove_all(target);
        }
    }
}

// The program ends (its window closed, or SIGTERM) while writes are under way: it does not wait for them, and
// leaves each target as it was and nothing beside, as does a write whose parts stop coming.
TEST_F(FsWriteFile, TheProgramsEndLeavesTheTargetOfEveryUnfinishedWriteAsItWasAndNothingBeside) {
    const Bytes body = every_byte_value(3000);
    enum class Way { whole_under_way, in_parts_under_way, in_parts_abandoned, whole_after_the_end };
    const std::vector<std::pair<Way, std::string>> ways = {
        {Way::whole_under_way, "whole, under way"},
        {Way::in_parts_under_way, "in parts, under way"},
        {Way::in_parts_abandoned, "in parts, abandoned without an end"},
        {Way::whole_after_the_end, "whole, after the end"},
    };
    for (const Disk disk : {Disk::unnamed_files, Disk::no_unnamed_files}) {
        for (const auto& [way, what] : ways) {
            const std::string label = what + " " + name_of(disk);
            const fs::path target = downloads / "report.csv";
            std::ofstream(target) << "old";
            names = std::make_shared<PendingNames>();
            std::optional<CommandResult> result;
            ASSERT_TRUE(run_on(disk, [&] {
                switch (way) {
                case Way::whole_under_way: {
                    auto checked = checked_target(write_call("report.csv"), *folders, in_downloads());
                    ASSERT_TRUE(checked) << checked.error();
                    auto existing = look_at_target(*checked);
                    ASSERT_TRUE(existing) << existing.error();
                    result = write_content(*checked, std::move(*existing), names, [&](int fd) {
                        auto half = write_all(fd, std::span(body).first(1000));
                        names->end();
                        return half ? write_all(fd, std::span(body).subspan(1000)) : half;
                    });
                    break;
                }
                case Way::in_parts_under_way: {
                    const auto sink = sink_for("report.csv");
                    ASSERT_NE(sink, nullptr);
                    put_parts(*sink, body, 1000, {1, 2});
                    names->end();
                    put_parts(*sink, body, 1000, {0});
                    result = write("report.csv", SunkBytes{sink});
                    break;
                }
                case Way::in_parts_abandoned:
                    put_parts(*sink_for("report.csv"), body, 1000, {0, 2});
                    break;
                case Way::whole_after_the_end:
                    names->end();
                    result = write("report.csv", body);
                    break;
                }
            })) << "this system cannot refuse unnamed files to a test";
            if (result) {
                EXPECT_FALSE(*result) << label << ": " << told(*result);
            }
            EXPECT_EQ(read_text(target), "old") << label;
            EXPECT_EQ(names_in(downloads), std::set<std::string>{"report.csv"}) << label;
        }
    }
}

// The files this process holds open in `folder`, a removed one or one never named among them.
std::vector<std::string> held_open_in(const fs::path& folder) {
    std::vector<std::string> held;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const auto target = fs::read_symlink(entry.path(), error);
        if (!error && target.string().starts_with(folder.string() + "/")) {
            held.push_back(target.string());
        }
    }
    return held;
}

// A page that goes (its web process ended, or another page replaced it) stops the writes it asked for, as the
// program's end does, but the program goes on: each write takes back what it made itself, closes its file,
// and leaves its target as it was. The page after it writes as ever.
TEST_F(FsWriteFile, APageThatGoesLeavesTheTargetOfEveryUnfinishedWriteOfItsAsItWasAndNothingBeside) {
    const Bytes body = every_byte_value(3000);
    enum class Way { whole, in_parts, appended };
    const std::vector<std::pair<Way, std::string>> ways = {
        {Way::whole, "whole"},
        {Way::in_parts, "in parts"},
        {Way::appended, "appended"},
    };
    for (const Disk disk : {Disk::unnamed_files, Disk::no_unnamed_files}) {
        for (const auto& [way, what] : ways) {
            const std::string label = what + " " + name_of(disk);
            const fs::path target = downloads / "report.csv";
            std::ofstream(target) << "old";
            const auto program = std::make_shared<PendingNames>();
            names = program->for_page("main");
            std::optional<CommandResult> result;
            ASSERT_TRUE(run_on(disk, [&] {
                CommandCall call = write_call("report.csv");
                if (way == Way::appended) {
                    call.headers["options"] = R"({"baseDir":7,"append":true})";
                }
                if (way == Way::in_parts) {
                    const auto sink = sink_for("report.csv");
                    ASSERT_NE(sink, nullptr);
                    put_parts(*sink, body, 1000, {1, 2});
                    program->leave_page("main");
                    put_parts(*sink, body, 1000, {0});
                    result = write("report.csv", SunkBytes{sink});
                    return;
                }
                auto checked = checked_target(call, *folders, in_downloads());
                ASSERT_TRUE(checked) << checked.error();
                auto existing = look_at_target(*checked);
                ASSERT_TRUE(existing) << existing.error();
                result = write_content(*checked, std::move(*existing), names, [&](int fd) {
                    auto half = write_all(fd, std::span(body).first(1000));
                    program->leave_page("main");
                    return half ? write_all(fd, std::span(body).subspan(1000)) : half;
                });
            })) << "this system cannot refuse unnamed files to a test";
            ASSERT_TRUE(result) << label;
            EXPECT_EQ(told(*result), "failed to write bytes to file at path: " + target.string() +
                                         " with error: Operation canceled (os error 125)")
                << label;
            EXPECT_TRUE(holds(target, Bytes{'o', 'l', 'd'})) << label;
            EXPECT_EQ(names_in(downloads), std::set<std::string>{"report.csv"}) << label;
            EXPECT_EQ(held_open_in(downloads), std::vector<std::string>{}) << label;

            names = program->for_page("main");
            EXPECT_EQ(write("report.csv", body), null_answer()) << label << ", the page after it";
            EXPECT_TRUE(holds(target, body)) << label << ", the page after it";
        }
    }
}

// An append that cannot finish takes its bytes back: the file is as long as it was, whether the program ends
// while the bytes are written or they cannot be put on the disk; one that is answered is on the disk.
TEST_F(FsWriteFile, AnAppendCutShortLeavesTheFileAtItsOldLength) {
    const Bytes body = every_byte_value(3000);
    const std::string old = "old;";
    const fs::path target = downloads / "log.csv";
    const FailingCalls flushing_fails{.fdatasync = [] { return EIO; }};
    const FailingCalls nothing_fails;
    Bytes appended(old.begin(), old.end());
    appended.insert(appended.end(), body.begin(), body.end());
    struct Case {
        std::string what;
        bool ends_half_way;
        const FailingCalls& calls;
        std::string answer;
        Bytes content_after;
    };
    const std::vector<Case> cases = {
        {"the program ends half-way", true, nothing_fails,
         "failed to write bytes to file at path: " + target.string() +
             " with error: Operation canceled (os error 125)",
         Bytes(old.begin(), old.end())},
        {"the bytes cannot be put on the disk", false, flushing_fails,
         "failed to write bytes to file at path: " + target.string() +
             " with error: Input/output error (os error 5)",
         Bytes(old.begin(), old.end())},
        {"nothing fails", false, nothing_fails, told(null_answer()), appended},
    };
    for (const auto& [what, ends_half_way, calls, answer, content_after] : cases) {
        std::ofstream(target) << old;
        names = std::make_shared<PendingNames>();
        CommandCall call = write_call("log.csv");
        call.headers["options"] = R"({"baseDir":7,"append":true})";
        auto checked = checked_target(call, *folders, in_downloads());
        ASSERT_TRUE(checked) << checked.error();
        auto existing = look_at_target(*checked);
        ASSERT_TRUE(existing && *existing) << what;
        const Failing failing(calls);
        const CommandResult result = write_content(*checked, std::move(*existing), names, [&](int fd) {
            auto half = write_all(fd, std::span(body).first(1000));
            if (ends_half_way) {
                names->end();
            }
            return half ? write_all(fd, std::span(body).subspan(1000)) : half;
        });
        EXPECT_EQ(told(result), answer) << what;
        EXPECT_TRUE(holds(target, content_after)) << what;
    }
}

// Another writer adds to the file while an append runs: an append taken back takes back its own bytes only,
// and leaves them where taking them back would take the other writer's too.
TEST_F(FsWriteFile, AnAppendTakenBackLeavesWhatAnotherWriterAddedMeanwhile) {
    const Bytes body = every_byte_value(3000);
    const fs::path target = downloads / "log.csv";
    const Bytes old{'o', 'l', 'd', ';'};
    const Bytes theirs{'t', 'h', 'e', 'i', 'r', 's', ';'};
    const auto joined = [](std::initializer_list<const Bytes*> parts) {
        Bytes all;
        for (const Bytes* part : parts) {
            all.insert(all.end(), part->begin(), part->end());
        }
        return all;
    };
    const auto add_theirs = [&] { std::ofstream(target, std::ios::app | std::ios::binary).write("theirs;", 7); };
    const std::string canceled = "failed to write bytes to file at path: " + target.string() +
                                 " with error: Operation canceled (os error 125)";
    enum class Stop { page_goes, flush_fails, program_ends };
    struct Case {
        std::string what;
        bool theirs_while_gathered; // else as the append's bytes are flushed, after them
        Stop stop;
        std::string answer;
        Bytes content_after;
    };
    const std::vector<Case> cases = {
        {"the page goes once theirs came while the bytes were gathered", true, Stop::page_goes, canceled,
         joined({&old, &theirs})},
        {"the program ends as the bytes are flushed, theirs having come while they were gathered", true,
         Stop::program_ends, canceled, joined({&old, &theirs})},
        {"the flush fails with theirs after the append's bytes", false, Stop::flush_fails,
         "failed to write bytes to file at path: " + target.string() +
             " with error: Input/output error (os error 5)",
         joined({&old, &body, &theirs})},
    };
    for (const auto& [what, theirs_while_gathered, stop, answer, content_after] : cases) {
        std::ofstream(target, std::ios::binary).write("old;", 4);
        const auto program = std::make_shared<PendingNames>();
        names = program->for_page("main");
        CommandCall call = write_call("log.csv");
        call.headers["options"] = R"({"baseDir":7,"append":true})";
        auto checked = checked_target(call, *folders, in_downloads());
        ASSERT_TRUE(checked) << checked.error();
        auto existing = look_at_target(*checked);
        ASSERT_TRUE(existing && *existing) << what;
        const FailingCalls at_flush{.fdatasync = [&] {
            if (!theirs_while_gathered) {
                add_theirs();
            }
            if (stop == Stop::program_ends) {
                program->end();
            }
            return stop == Stop::flush_fails ? EIO : 0;
        }};
        const Failing failing(at_flush);
        const CommandResult result = write_content(*checked, std::move(*existing), names, [&](int fd) {
            if (theirs_while_gathered) {
                add_theirs();
            }
            if (stop == Stop::page_goes) {
                program->leave_page("main");
            }
            return write_all(fd, body);
        });
        EXPECT_EQ(told(result), answer) << what;
        EXPECT_TRUE(holds(target, content_after)) << what;
    }
}

// The new file has taken the target's name, and the old one can be neither removed nor given its name back:
// the target holds the new bytes, whole, so the write is done; the old file waits under a passing name, which
// the program's end removes.
TEST_F(FsWriteFile, AReplacementWhoseOldFileStaysBesideIsDoneAndTheEndRemovesTheOldFile) {
    const Bytes body = every_byte_value(3000);
    const fs::path target = downloads / "report.csv";
    for (const Disk disk : {Disk::unnamed_files, Disk::no_unnamed_files}) {
        const std::string label = name_of(disk);
        for (const auto& name : names_in(downloads)) {
            fs::remove(downloads / name);
        }
        std::ofstream(target) << "old";
        names = std::make_shared<PendingNames>();
        int exchanges = 0;
        const FailingCalls calls{
            .unlinkat = [](const char* name) { return std::string_view(name).ends_with(".part") ? EIO : 0; },
            .renameat2 =
                [&](unsigned int flags) { return (flags & RENAME_EXCHANGE) && ++exchanges > 1 ? EIO : 0; },
        };
        CommandResult result;
        ASSERT_TRUE(run_on(disk, [&] {
            const Failing failing(calls);
            result = write("report.csv", body);
        })) << "this system cannot refuse unnamed files to a test";
        EXPECT_EQ(told(result), told(null_answer())) << label;
        EXPECT_TRUE(holds(target, body)) << label;
        const auto beside = names_in(downloads);
        ASSERT_EQ(beside.size(), 2U) << label;
        const fs::path left = downloads / *std::ranges::find_if_not(
                                              beside, [](const auto& name) { return name == "report.csv"; });
        EXPECT_EQ(read_text(left), "old") << label;
        names->end();
        EXPECT_EQ(names_in(downloads), std::set<std::string>{"report.csv"}) << label;
        EXPECT_TRUE(holds(target, body)) << label;
    }
}

// The descriptor number the test process has the file open under, as the first write of it found it.
int open_number_of(const fs::path& file) {
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (fs::read_symlink(entry.path(), error) == file) {
            return std::stoi(entry.path().filename().string());
        }
    }
    return -1;
}

// The program's end comes while an append answers: the append is refused and closes its file, and only then
// does the end reach the append's record (its work on another record waited for the disk). The end cuts back
// the appended file, not whatever has meanwhile been given the number the append's descriptor had.
TEST_F(FsWriteFile, TheEndCutsBackTheAppendedFileEvenOnceTheAppendHasLetItGo) {
    const fs::path target = downloads / "log.csv";
    const fs::path other = downloads / "other.csv";
    std::ofstream(target) << "old;";
    std::ofstream(other) << "another file's own data";
    std::optional<PendingFile> earlier;
    ASSERT_TRUE(run_on(Disk::no_unnamed_files, [&] {
        const FileDescriptor folder(::open(downloads.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        auto opened = PendingFile::open(names, folder.get(), "earlier.csv", 0644);
        ASSERT_TRUE(opened);
        earlier.emplace(std::move(*opened));
    })) << "this system cannot refuse unnamed files to a test";

    std::promise<void> end_inside;
    std::promise<void> append_back;
    std::shared_future<void> append_back_seen = append_back.get_future().share();
    const FailingCalls end_waits{.unlinkat = [&](const char* name) {
        if (std::string_view(name).starts_with(".earlier.csv")) {
            end_inside.set_value();
            append_back_seen.wait();
        }
        return 0;
    }};
    const FailingEverywhere disk_stands_still(end_waits);
    std::thread ending;
    int number = -1;
    const FailingCalls append_flushes{.fdatasync = [&] {
        number = open_number_of(target);
        ending = std::thread([&] { names->end(); });
        end_inside.get_future().wait();
        return 0;
    }};
    CommandResult result;
    {
        const Failing failing(append_flushes);
        result = write("log.csv", Bytes(3000, 'x'), R"({"baseDir":7,"append":true})");
    }
    // The number the append's descriptor had now names another file.
    ASSERT_GE(number, 0);
    const FileDescriptor reused(::open(other.c_str(), O_RDWR | O_CLOEXEC));
    ASSERT_EQ(::dup2(reused.get(), number), number);
    append_back.set_value();
    ending.join();
    ::close(number);

    EXPECT_EQ(told(result), "failed to write bytes to file at path: " + target.string() +
                                " with error: Operation canceled (os error 125)");
    EXPECT_TRUE(holds(target, Bytes{'o', 'l', 'd', ';'}));
    EXPECT_EQ(read_text(other), "another file's own data");
}

// An append whose disk stands still in the middle of a piece holds up only itself: a write to another file
// goes on.
TEST_F(FsWriteFile, AnAppendWhoseDiskStandsStillHoldsUpNoOtherWrite) {
    std::ofstream(downloads / "log.csv") << "old;";
    std::promise<void> stalled;
    std::promise<void> go_on;
    std::shared_future<void> going_on = go_on.get_future().share();
    const FailingCalls disk_stands_still{.write = [&](int fd) {
        std::error_code error;
        if (fs::read_symlink("/proc/self/fd/" + std::to_string(fd), error) == downloads / "log.csv") {
            stalled.set_value();
            going_on.wait();
        }
        return 0;
    }};
    auto appending = std::async(std::launch::async, [&] {
        const Failing failing(disk_stands_still);
        return write("log.csv", Bytes(3000, 'x'), R"({"baseDir":7,"append":true})");
    });
    stalled.get_future().wait();

    auto other = std::async(std::launch::async, [&] { return write("other.csv", Bytes{'o', 'k'}); });
    const bool other_answered = other.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    go_on.set_value();
    EXPECT_TRUE(other_answered) << "a write to another file waited for the append's disk";
    EXPECT_EQ(other.get(), null_answer());
    EXPECT_EQ(appending.get(), null_answer());
}

// The end removes what each unfinished write left, each on its own: a name on a disk that stands still does
// not keep the end from the names on others.
TEST_F(FsWriteFile, TheEndRemovesEveryOtherNameWhileOneDiskStandsStill) {
    std::vector<PendingFile> pending;
    ASSERT_TRUE(run_on(Disk::no_unnamed_files, [&] {
        const FileDescriptor folder(::open(downloads.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        for (const std::string name : {"stalled.csv", "healthy.csv"}) {
            auto opened = PendingFile::open(names, folder.get(), name, 0644);
            ASSERT_TRUE(opened);
            pending.push_back(std::move(*opened));
        }
    })) << "this system cannot refuse unnamed files to a test";
    ASSERT_EQ(names_in(downloads).size(), 2U);

    std::promise<void> go_on;
    std::shared_future<void> going_on = go_on.get_future().share();
    const FailingCalls disk_stands_still{.unlinkat = [&](const char* name) {
        if (std::string_view(name).starts_with(".stalled.csv")) {
            going_on.wait();
        }
        return 0;
    }};
    const FailingEverywhere armed(disk_stands_still);
    std::thread ending([&] { names->end(); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (names_in(downloads).size() > 1 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const auto left_while_stalled = names_in(downloads);
    go_on.set_value();
    ending.join();
    ASSERT_EQ(left_while_stalled.size(), 1U) << "the end waited for the disk that stood still";
    EXPECT_TRUE(left_while_stalled.begin()->starts_with(".stalled.csv"));
    EXPECT_TRUE(names_in(downloads).empty());
}

// A large body's sink may go on the thread that took its parts (the main thread, where a page that leaves
// drops it); its pending file goes with the last of it, and removing that file waits on the disk, so it is
// done on the runner.
TEST_F(FsWriteFile, ADroppedSinkRemovesItsPendingFileOnTheRunner) {
    const Bytes body = every_byte_value(3000);
    std::vector<std::function<void()>> queued;
    const auto run_queued = [&] {
        while (!queued.empty()) {
            auto work = std::move(queued.front());
            queued.erase(queued.begin());
            work();
        }
    };
    std::shared_ptr<BodySink> sink;
    ASSERT_TRUE(run_on(Disk::no_unnamed_files, [&] {
        sink = sink_for("report.csv", R"({"baseDir":7})",
                        [&](std::function<void()> work) { queued.push_back(std::move(work)); });
        ASSERT_NE(sink, nullptr);
        put_parts(*sink, body, 1000, {0, 1});
        run_queued();
    })) << "this system cannot refuse unnamed files to a test";
    ASSERT_EQ(names_in(downloads).size(), 1U) << "the parts wait in a file beside the target";

    sink.reset();
    EXPECT_EQ(names_in(downloads).size(), 1U) << "the file was removed on the thread that dropped the sink";
    EXPECT_FALSE(queued.empty());
    std::thread(run_queued).join();
    EXPECT_TRUE(names_in(downloads).empty());
}

// An ext4 file system of its own on a loop device over an image file, mounted in a mount namespace that only
// this thread and what it starts see: however the test ends, the end of its process takes the mount with it,
// and the loop device goes with its last mount.
class Ext4Disk {
  public:
    // Nothing, and why, where this process may not make one.
    static std::expected<Ext4Disk, std::string> make(const fs::path& image, const fs::path& at) {
        if (::geteuid() != 0) {
            return std::unexpected("mounting a file system needs root");
        }
        if (!fs::exists("/dev/loop-control")) {
            return std::unexpected("this machine has no loop devices");
        }
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            return std::unexpected("no mount namespace of its own: " + system_error_text(errno));
        }
        std::ofstream(image).close();
        fs::resize_file(image, 64 * 1024 * 1024);
        Ext4Disk disk(image, at);
        if (!run_command("mkfs.ext4 -q -F " + quoted(image.string()))) {
            return std::unexpected("mkfs.ext4 failed");
        }
        return disk;
    }
    Ext4Disk(Ext4Disk&& other) noexcept
        : image_(other.image_), at_(other.at_), mounted_(std::exchange(other.mounted_, false)) {}
    Ext4Disk(const Ext4Disk&) = delete;
    Ext4Disk& operator=(const Ext4Disk&) = delete;
    Ext4Disk& operator=(Ext4Disk&&) = delete;
    ~Ext4Disk() {
        if (mounted_) {
            ::umount2(at_.c_str(), MNT_DETACH);
        }
    }

    ::testing::AssertionResult mount() {
        if (!run_command("mount -o loop " + quoted(image_.string()) + " " + quoted(at_.string()))) {
            return ::testing::AssertionFailure() << "cannot mount " << image_;
        }
        mounted_ = true;
        return ::testing::AssertionSuccess();
    }

    // Stops the file system as a power cut would: from here on nothing more reaches the disk, not even what
    // its journal holds in memory. What is on the disk is then what a restart finds.
    ::testing::AssertionResult cut_power() {
        // The kernel's own numbers for ext4's shutdown request and its flag "do not flush the log".
        constexpr unsigned long shutdown = _IOR('X', 125, std::uint32_t);
        std::uint32_t no_log_flush = 0x2;
        const FileDescriptor folder(::open(at_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!folder || ::ioctl(folder.get(), shutdown, &no_log_flush) != 0) {
            return ::testing::AssertionFailure()
                   << "cannot shut the file system down: " << std::strerror(errno);
        }
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult unmount() {
        if (::umount2(at_.c_str(), 0) != 0 && ::umount2(at_.c_str(), MNT_DETACH) != 0) {
            return ::testing::AssertionFailure() << "cannot unmount: " << std::strerror(errno);
        }
        mounted_ = false;
        return ::testing::AssertionSuccess();
    }

  private:
    Ext4Disk(fs::path image, fs::path at) : image_(std::move(image)), at_(std::move(at)) {}

    static std::string quoted(const std::string& text) { return "'" + text + "'"; }
    static bool run_command(const std::string& command) {
        return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
    }

    fs::path image_;
    fs::path at_;
    bool mounted_ = false;
};

// Whether the file holds one of the two contents, whole.
::testing::AssertionResult holds_one_of(const fs::path& file, const Bytes& old, const Bytes& fresh) {
    if (holds(file, old) || holds(file, fresh)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "neither the old bytes nor the new: " << holds(file, fresh).message();
}

// The power goes a few seconds after the exports were answered: once the journal has recorded the new names
// (ext4 commits it every few seconds), while data written without a flush may still wait in memory (for
// about thirty). A name must never reach the disk before the bytes it names.
TEST_F(FsWriteFile, AfterAPowerCutAReplacedFileHoldsItsOldBytesOrItsNewOnesWhole) {
    auto disk = Ext4Disk::make(root / "disk.img", downloads);
    if (!disk) {
        GTEST_SKIP() << "no power cut: " << disk.error();
    }
    ASSERT_TRUE(disk->mount());
    constexpr std::size_t MiB = 1024 * 1024;
    struct Case {
        std::string name;
        Path path;
        Disk disk;
        std::size_t size;
    };
    const std::vector<Case> cases = {
        {"report.csv", Path::whole, Disk::unnamed_files, 1 * MiB},
        {"big.csv", Path::in_parts, Disk::unnamed_files, 6 * MiB},
        {"report-share.csv", Path::whole, Disk::no_unnamed_files, 1 * MiB},
        {"big-share.csv", Path::in_parts, Disk::no_unnamed_files, 6 * MiB},
    };
    // The old files, on the disk for good.
    for (const auto& each : cases) {
        const Bytes old(each.size, 'o');
        std::ofstream(downloads / each.name, std::ios::binary)
            .write(reinterpret_cast<const char*>(old.data()), static_cast<std::streamsize>(old.size()));
    }
    {
        const FileDescriptor folder(::open(downloads.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        ASSERT_EQ(::syncfs(folder.get()), 0);
    }
    for (const auto& [name, path, on, size] : cases) {
        const Bytes body = every_byte_value(size);
        CommandResult result;
        ASSERT_TRUE(run_on(on, [&] {
            if (path == Path::whole) {
                result = write(name, body);
            } else {
                const auto sink = sink_for(name);
                ASSERT_NE(sink, nullptr);
                std::vector<std::size_t> order(size / MiB);
                std::iota(order.rbegin(), order.rend(), 0);
                put_parts(*sink, body, MiB, order);
                result = write(name, SunkBytes{sink});
            }
        })) << "this system cannot refuse unnamed files to a test";
        EXPECT_EQ(told(result), told(null_answer())) << name;
    }
    // The journal records the names now rather than in a few seconds; the data is not asked for.
    {
        const FileDescriptor folder(::open(downloads.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        ASSERT_EQ(::fsync(folder.get()), 0);
    }
    ASSERT_TRUE(disk->cut_power());
    ASSERT_TRUE(disk->unmount());
    ASSERT_TRUE(disk->mount());
    for (const auto& each : cases) {
        EXPECT_TRUE(holds_one_of(downloads / each.name, Bytes(each.size, 'o'), every_byte_value(each.size)))
            << each.name;
    }
}

} // namespace
} // namespace tolvarin
