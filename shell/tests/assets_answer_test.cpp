/*
 * Tests answer_file_request against the table built from the asset fixtures. Every answer carries
 * Access-Control-Allow-Origin set to the private origin, plus a Content-Type. Expected bodies are
 * read straight from the fixture folder on disk. Addresses are stripped of query and fragment,
 * percent-decoded and normalised before lookup. Paths with no file fall back to a page of that
 * name, then to the folder's start page, then to the root start page. When even that is missing, a
 * 500 answer names the decoded path.
 */
#include "assets/embedded_files.h"
#include "assets_fixture_files.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

using namespace tolvarin;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The private origin serves both as the prefix of test addresses and as the expected CORS header
// value.
const std::string origin(private_scheme_origin);

Bytes fixture_bytes(std::string_view key) {
    // Keys begin with '/'. Dropping it keeps the path relative, because joining an absolute path
    // with std::filesystem's operator/ would replace the fixture folder.
    std::ifstream in(std::filesystem::path(TOLVARIN_ASSET_FIXTURES_DIR) / key.substr(1), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Bytes text_bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// Header order matters because the answer's headers are compared as a vector.
std::vector<std::pair<std::string, std::string>> headers(std::string_view content_type) {
    return {{"Access-Control-Allow-Origin", origin}, {"Content-Type", std::string(content_type)}};
}

} // namespace

TEST(AnswerFileRequest, AnswersAddressesUnderThePrivateScheme) {
    const Bytes start_page = fixture_bytes("/index.html");
    const Bytes entry_script = fixture_bytes("/assets/index-Fx1a2b3c.js");
    const Bytes logo = fixture_bytes("/logo.jpg");

    // Decoding covers escaped letters, an escaped dot and an escaped slash. Normalising covers "."
    // segments, doubled slashes and backslashes. File lookup is case-sensitive, so ".JS" misses
    // and falls back to the start page.
    const struct {
        std::string uri;
        Bytes body;
        std::string_view content_type;
    } cases[] = {
        {origin + "/", start_page, "text/html"},
        {origin, start_page, "text/html"},
        {origin + "/index.html", start_page, "text/html"},
        {origin + "/assets/index-Fx1a2b3c.js?v=1", entry_script, "text/javascript"},
        {origin + "/assets/index-Fx1a2b3c.js#top?v=1", entry_script, "text/javascript"},
        {origin + "/assets/index%2DFx1a2b3c%2ejs", entry_script, "text/javascript"},
        {origin + "/assets%2Findex-Fx1a2b3c.js", entry_script, "text/javascript"},
        {origin + "/./assets//index-Fx1a2b3c.js", entry_script, "text/javascript"},
        {origin + "/assets\\index-Fx1a2b3c.js", entry_script, "text/javascript"},
        {origin + "/assets/index-Fx4d5e6f.css", fixture_bytes("/assets/index-Fx4d5e6f.css"), "text/css"},
        // Client-side routes have no file: the start page answers, typed by the path, which has no extension.
        {origin + "/mail-items", start_page, "text/html"},
        {origin + "/mail-items/", start_page, "text/html"},
        {origin + "/mail-items/42?tab=fields", start_page, "text/html"},
        // A missing chunk gets the start page's bytes, still typed as a script by its path.
        {origin + "/assets/missing-chunk.js", start_page, "text/javascript"},
        {origin + "/assets/index-Fx1a2b3c.JS", start_page, "text/javascript"},
        {origin + "/logo.jpg", logo, "image/jpeg"},
        {origin + "/assets/logo-Fx9e8d7c.jpg", logo, "image/jpeg"},
        {origin + "/assets/inter-latin-wght-normal-Fx0f1e2d.woff2",
         fixture_bytes("/assets/inter-latin-wght-normal-Fx0f1e2d.woff2"), "application/font-woff"},
        {origin + "/logo.svg", fixture_bytes("/logo.svg"), "image/svg+xml"},
        // A path without a file falls back to the page of that name, then to the folder's start page.
        {origin + "/about", fixture_bytes("/about.html"), "text/html"},
        {origin + "/legacy/", text_bytes("<!doctype html>\n<title>Caf\xEF\xBF\xBD</title>\n"), "text/html"},
        // Another host, or another scheme, is not this origin.
        {"tolvarin://localhost.example/assets/index-Fx1a2b3c.js", start_page, "text/html"},
        {"https://example.com/logo.svg", start_page, "text/html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uri);
        // Each request pairs the address with the origin it is served under.
        const FileAnswer answer = answer_file_request(asset_fixture_files(), {c.uri, origin});
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(answer.headers, headers(c.content_type));
        EXPECT_EQ(answer.body, c.body);
    }
}

TEST(AnswerFileRequest, AnswersHostileAddressesWithTheStartPage) {
    // These cover huge paths and slash runs, lone, short, non-hex and NUL percent escapes, byte
    // sequences that are not UTF-8, and ".." climbs in plain, escaped and backslash forms. Empty,
    // query-only and scheme-only addresses are included too.
    const std::string hostile[] = {
        origin + "/" + std::string(200000, 'a'),
        origin + std::string(50000, '/') + "index.html",
        origin + "/" + std::string(30000, '%'),
        origin + "/%",
        origin + "/%%",
        origin + "/%4",
        origin + "/%zz",
        origin + "/%00",
        origin + "/index.html%00",
        origin + "/%FF%FE",
        origin + "/%C3",
        origin + "/%ED%A0%80",
        origin + "/%F4%90%80%80",
        origin + "/\xFF\xC0\x80",
        origin + "/..",
        origin + "/../../../etc/passwd",
        origin + "/%2e%2e/%2e%2e/etc/passwd",
        origin + "/..\\..\\windows\\win.ini",
        origin + "/%5C%5C",
        origin + "?",
        origin + "#",
        "",
        "?",
        "tolvarin:",
    };
    const Bytes start_page = fixture_bytes("/index.html");
    for (const std::string& uri : hostile) {
        SCOPED_TRACE(uri.substr(0, 60));
        const FileAnswer answer = answer_file_request(asset_fixture_files(), {uri, origin});
        EXPECT_EQ(answer.status, 200);
        // None of these yields an error or any file other than the start page.
        EXPECT_EQ(answer.body, start_page);
    }
}

// With an empty table not even the start page exists, so each request ends in the 500 answer.
TEST(AnswerFileRequest, ReportsTheDecodedPathWhenNothingCanAnswer) {
    const struct {
        std::string uri;
        std::string_view message;
    } cases[] = {
        {origin + "/", "asset not found: index.html"},
        {origin + "/mail%20items/", "asset not found: mail items"},
        // Ill-formed UTF-8 becomes U+FFFD, one for each maximal ill-formed run.
        {origin + "/caf%E9", "asset not found: caf\xEF\xBF\xBD"},
        {origin + "/%E0%80x", "asset not found: \xEF\xBF\xBD\xEF\xBF\xBDx"},
        {origin + "/%F0%9F%98", "asset not found: \xEF\xBF\xBD"},
        {origin + "/%F0%9F%98%80", "asset not found: \xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uri);
        const FileAnswer answer = answer_file_request(EmbeddedFiles{}, {c.uri, origin});
        EXPECT_EQ(answer.status, 500);
        EXPECT_EQ(answer.headers, headers("text/plain"));
        EXPECT_EQ(std::string(answer.body.begin(), answer.body.end()), c.message);
    }
}
