/*
 * Tests the lexical path commands (join, resolve, normalize, dirname, extname, basename and
 * is_absolute) and also calls resolve_lexically directly. Each CommandCall is built from a key and
 * a JSON payload. Results are compared as CommandResult values: a JSON string or bool on success,
 * or a refusal text that quotes the argument name and the command name taken from the key after
 * the bar.
 */
#include "commands/path/lexical.h"
#include "commands/path/path_commands.h"

#include <gtest/gtest.h>

namespace tolvarin {
namespace {

CommandCall call_with(std::string key, nlohmann::json arguments) {
    CommandCall call;
    call.key = std::move(key);
    call.payload = std::move(arguments);
    return call;
}

TEST(PathJoin, JoinsWithOneSeparatorAndNormalises) {
    // Empty parts are dropped, and an all-empty or absent list gives ".". A ".." above the root
    // stays at "/", but a leading ".." on a relative path is kept. A later absolute part is
    // appended, so "/a" with "/b" gives "/a/b", unlike resolve.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"/home/ann/Downloads", "Q3 report é.xlsx"}, "/home/ann/Downloads/Q3 report é.xlsx"},
        {{"/home/ann/Downloads/", "a.pdf"}, "/home/ann/Downloads/a.pdf"},
        {{"", ""}, "."},
        {{}, "."},
        {{"a", "", "b/"}, "a/b"},
        {{"/a//b/./c", "../d"}, "/a/b/d"},
        {{"/", ".."}, "/"},
        {{"..", "a"}, "../a"},
        {{"a", ".."}, "."},
        {{"/a", "/b"}, "/a/b"},
    };
    for (const auto& [parts, expected] : cases) {
        EXPECT_EQ(path_join(call_with("plugin:path|join", {{"paths", parts}})),
                  CommandResult(nlohmann::json(expected)))
            << nlohmann::json(parts);
    }
}

TEST(PathJoin, RefusesMissingOrMistypedParts) {
    EXPECT_EQ(path_join(call_with("plugin:path|join", nlohmann::json::object())),
              std::unexpected(std::string(
                  "invalid args `paths` for command `join`: command join missing required key paths")));
    // A Bytes payload has no keys, so the refusal names the bytes payload instead of a missing
    // key.
    CommandCall bytes;
    bytes.key = "plugin:path|join";
    bytes.payload = Bytes{1, 2};
    EXPECT_EQ(path_join(bytes),
              std::unexpected(
                  std::string("invalid args `paths` for command `join`: command join expected a value for "
                              "key paths but the IPC call used a bytes payload")));
}

TEST(PathResolve, StartsOverAtAnAbsolutePart) {
    // "a" and "../b" cancel to "b" under the base "/work", and the trailing slash of "c/" is
    // dropped. In the second call the absolute "/etc" discards what came before it, and the empty
    // part is skipped.
    EXPECT_EQ(resolve_lexically({"a", "../b", "c/"}, "/work"), "/work/b/c");
    EXPECT_EQ(resolve_lexically({"a", "/etc", "", "x"}, "/work"), "/etc/x");
    // A leading absolute part makes the answer independent of the working folder: "/tmp/x/.."
    // comes back as "/tmp".
    EXPECT_EQ(path_resolve(call_with("plugin:path|resolve", {{"paths", {"/tmp", "x", ".."}}})),
              CommandResult(nlohmann::json("/tmp")));
}

TEST(PathQueries, AnswerForOnePath) {
    struct Case {
        // A plain pointer to any single-argument command, so every query shares one loop.
        CommandResult (*command)(const CommandCall&);
        nlohmann::json arguments;
        nlohmann::json expected;
    };
    // dirname ignores a trailing slash and gives "." when there is no separator. extname takes the
    // last dot, ignores the leading dot of a hidden name and ignores dots in folder names.
    // basename drops a trailing slash, strips a matching ext and gives "" for the root. "C:/d" is
    // not absolute here.
    const std::vector<Case> cases = {
        {path_normalize, {{"path", "/a/./b//c/../"}}, "/a/b"},
        {path_normalize, {{"path", ""}}, "."},
        {path_dirname, {{"path", "/a/b.txt"}}, "/a"},
        {path_dirname, {{"path", "/a/b/"}}, "/a"},
        {path_dirname, {{"path", "/a"}}, "/"},
        {path_dirname, {{"path", "b.txt"}}, "."},
        {path_extname, {{"path", "/d/report.final.xlsx"}}, ".xlsx"},
        {path_extname, {{"path", "/d/.profile"}}, ""},
        {path_extname, {{"path", "/d.x/export"}}, ""},
        {path_basename, {{"path", "/d/report.xlsx/"}}, "report.xlsx"},
        {path_basename, {{"path", "/d/report.xlsx"}, {"ext", ".xlsx"}}, "report"},
        {path_basename, {{"path", "/"}}, ""},
        {path_is_absolute, {{"path", "/d"}}, true},
        {path_is_absolute, {{"path", "C:/d"}}, false},
    };
    for (const auto& [command, arguments, expected] : cases) {
        // The key is left empty; every case succeeds, so no refusal needs a command name.
        EXPECT_EQ(command(call_with("", arguments)), CommandResult(expected)) << arguments;
    }
    // A non-string ext is refused even though the path is valid.
    EXPECT_EQ(path_basename(call_with("plugin:path|basename", {{"path", "/d/a"}, {"ext", 5}})),
              std::unexpected(std::string("invalid args `ext` for command `basename`: invalid type: integer "
                                          "`5`, expected a borrowed string")));
}

} // namespace
} // namespace tolvarin
