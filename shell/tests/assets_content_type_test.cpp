/*
 * Tests content_type_for. A known signature at the start of the body decides the type, except for
 * .svg paths. Otherwise the extension decides, matched case-insensitively on the last path
 * segment. Unknown or missing extensions give text/html.
 */
#include "assets/content_type.h"

#include <gtest/gtest.h>
#include <string>

using namespace tolvarin;

namespace {

// content_type_for takes bytes, so the test's text bodies are viewed as uint8_t.
std::string_view type_of(std::string_view path, std::string_view body) {
    return content_type_for(path, {reinterpret_cast<const std::uint8_t*>(body.data()), body.size()});
}

using namespace std::string_view_literals;

} // namespace

TEST(ContentType, PrefersTheBodysSignatureThenTheExtension) {
    // The bodies use the sv suffix so embedded zero bytes stay part of the body instead of ending
    // it.
    const struct {
        std::string_view path;
        std::string_view body;
        std::string_view type;
    } cases[] = {
        // Signatures decide whatever the extension says...
        {"photo.js", "\xFF\xD8\xFF\xE0\0\x10JFIF"sv, "image/jpeg"},
        {"image", "\x89PNG\r\n\x1A\n\0\0"sv, "image/png"},
        {"a.gif", "GIF89a\1\0"sv, "image/gif"},
        {"a.webp", "RIFF\0\0\0\0WEBPVP8 "sv, "image/webp"},
        {"font.woff", "wOFF\0\1\0\0"sv, "application/font-woff"},
        {"font.woff2", "wOF2\0\1\0\0"sv, "application/font-woff"},
        {"doc.bin", "%PDF-1.7\n"sv, "application/pdf"},
        {"a.zip", "PK\3\4\x14\0"sv, "application/zip"},
        {"clip", "\0\0\0\x18\x66typmp42\0\0\0\0"sv, "video/mp4"},
        {"picture", "\0\0\0\x1C\x66typavif\0\0\0\0"sv, "image/avif"},
        {"module.wasm", "\0asm\1\0\0\0"sv, "application/wasm"},
        // ...except for SVG, which is text that may begin like anything.
        {"logo.svg", "\x89PNG\r\n\x1A\n\0\0"sv, "image/svg+xml"},
        {"LOGO.SVG", "<svg/>"sv, "image/svg+xml"},
        // Too short for its signature, or an unknown RIFF kind: the extension decides.
        {"a.js", "\xFF\xD8"sv, "text/javascript"},
        {"a.css", "RIFF\0\0\0\0ABCD"sv, "text/css"},
        {"a.mjs", "export {}"sv, "text/javascript"},
        {"assets/index.CSS", "body{}"sv, "text/css"},
        {"data.json", "{}"sv, "application/json"},
        {"blob.bin", "plain"sv, "application/octet-stream"},
        {"favicon.ico", "not an icon"sv, "image/vnd.microsoft.icon"},
        {"notes.txt", "hello"sv, "text/plain"},
        // Unknown or missing extensions are pages.
        {"mail-items", "<!doctype html>"sv, "text/html"},
        {"archive.tar", "ustar"sv, "text/html"},
        {"v1.2/mail-items", "<!doctype html>"sv, "text/html"},
        {"", ""sv, "text/html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(type_of(c.path, c.body), c.type);
    }
}
