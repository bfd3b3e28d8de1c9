/*
 * Turns a private-scheme address into a relative file path, and a path into a table key.
 * request_path cuts the query and fragment, strips the origin only where a host boundary follows
 * it, and decodes percent escapes. embedded_key then normalises separators into the "/"-led form
 * that the embedded table uses.
 */
#include "assets/request_path.h"

#include "text/percent_encoding.h"
#include "text/utf8_text.h"

namespace tolvarin {

namespace {

bool is_separator(char c) noexcept {
    return c == '/' || c == '\\';
}

} // namespace

std::string request_path(std::string_view uri, std::string_view origin) {
    // Anything after the first "?" or "#" is dropped, so "/a.js?v=1#x" becomes "/a.js".
    uri = uri.substr(0, uri.find_first_of("?#"));

    std::string_view path;
    // "tolvarin://localhost.example/" shares the origin's text but is another host.
    if (uri.starts_with(origin) && (uri.size() == origin.size() || uri[origin.size()] == '/')) {
        path = uri.substr(origin.size());
    }
    // Only one trailing "/" is removed, so "/docs/" and "/docs" ask for the same file.
    if (path.ends_with('/')) {
        path.remove_suffix(1);
    }

    std::string decoded = percent_decode_lenient(path);
    if (valid_utf8_prefix(decoded) != decoded.size()) {
        decoded = to_utf8_lossy(decoded);
    }
    if (decoded.empty()) {
        return "index.html";
    }
    // The stripped path starts with "/", which percent decoding leaves in place, so this removes
    // exactly that leading slash.
    decoded.erase(0, 1);
    return decoded;
}

std::string embedded_key(std::string_view path) {
    std::string key;
    key.reserve(path.size() + 1);
    std::size_t at = 0;
    while (at < path.size()) {
        std::size_t end = at;
        while (end < path.size() && !is_separator(path[end])) {
            ++end;
        }
        const std::string_view part = path.substr(at, end - at);
        // Empty parts from "//" or a trailing separator, and "." parts, add nothing. For example,
        // "a//./b\c" gives "/a/b/c".
        if (!part.empty() && part != ".") {
            key += '/';
            key += part;
        }
        // Stepping past the separator may move `at` past the end, which ends the loop.
        at = end + 1;
    }
    // A path made only of separators or "." parts becomes "/".
    if (key.empty()) {
        key.push_back('/');
    }
    return key;
}

} // namespace tolvarin
