/*
 * Turns the percent-encoded `path` header into a path string or a refusal text. path_from_header
 * decodes the header and checks that it is UTF-8. Text that looks like an address (a scheme of two
 * or more characters, then ":/") goes to path_from_file_address, which accepts only "file" and
 * applies its segments. Plain text stays as it is unless it has a ".." element. HeaderPath::read
 * hands the header to path_from_header and ignores the command and argument names.
 */
#include "commands/fs/path_header.h"

#include "text/ascii_case.h"
#include "text/percent_encoding.h"
#include "text/uri_scheme.h"
#include "text/utf8_text.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

namespace tolvarin {
namespace {

constexpr const char* not_a_path = "URL is not a valid path";

bool is_utf8(std::string_view text) {
    return valid_utf8_prefix(text) == text.size();
}

// The path a "file:" address names; `rest` is what follows "file:". The host must be empty or "localhost";
// "." and ".." segments are applied as an address's are; a segment that decodes to a "/" or a NUL, or
// bytes that are not UTF-8, name no path.
std::expected<std::string, std::string> path_from_file_address(std::string_view rest) {
    // Query and fragment are cut off before the segments are decoded, so an encoded "?" or "#"
    // stays part of its segment.
    rest = rest.substr(0, rest.find_first_of("?#"));
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const auto slash = rest.find('/');
        const std::string_view host = rest.substr(0, slash);
        if (!host.empty() && !ascii_equal_ignoring_case(host, "localhost")) {
            return std::unexpected(std::string(not_a_path));
        }
        rest = slash == std::string_view::npos ? std::string_view("/") : rest.substr(slash);
    }
    std::vector<std::string> segments;
    // rest begins with '/' here, because path_from_header checks for it and the host branch keeps
    // it, so this drops that slash.
    rest.remove_prefix(1);
    while (true) {
        const auto slash = rest.find('/');
        // Each segment is decoded again on its own, so a slash or NUL that appears only after this
        // decoding stays inside one segment and is refused below.
        std::string segment = percent_decode_lenient(rest.substr(0, slash));
        const bool last = slash == std::string_view::npos;
        // ".." above the root is dropped: "/../a" gives segments [a] and the path "/a".
        if (segment == "..") {
            if (!segments.empty()) {
                segments.pop_back();
            }
        } else if (segment != ".") {
            if (segment.find_first_of(std::string_view("/\0", 2)) != std::string::npos) {
                return std::unexpected(std::string(not_a_path));
            }
            segments.push_back(std::move(segment));
        }
        if (last) {
            break;
        }
        rest.remove_prefix(slash + 1);
    }
    std::string path;
    for (const auto& segment : segments) {
        path += '/';
        path += segment;
    }
    // Every segment was removed, as in "/a/..", which leaves the root "/".
    if (path.empty()) {
        path.push_back('/');
    }
    // Checked again because the second decoding can produce new bytes.
    if (!is_utf8(path)) {
        return std::unexpected(std::string(not_a_path));
    }
    return path;
}

// Elements are split on '/' only, and only a whole ".." element counts: "a..b", "..." and "..\\x"
// pass.
bool has_parent_element(std::string_view path) {
    while (true) {
        const auto slash = path.find('/');
        if (path.substr(0, slash) == "..") {
            return true;
        }
        if (slash == std::string_view::npos) {
            return false;
        }
        path.remove_prefix(slash + 1);
    }
}

} // namespace

std::expected<std::string, std::string> path_from_header(const Headers& headers) {
    const auto header = headers.find("path");
    if (header == headers.end()) {
        return std::unexpected(std::string("missing file path"));
    }
    std::string text = percent_decode_lenient(header->second);
    if (!is_utf8(text)) {
        return std::unexpected(std::string("path is not a valid UTF-8"));
    }
    // An address has a scheme longer than one letter, so "C:/..." stays a path.
    if (const auto colon = text.find(':'); colon != std::string::npos && colon > 1 &&
                                           is_uri_scheme(std::string_view(text).substr(0, colon)) &&
                                           colon + 1 < text.size() && text[colon + 1] == '/') {
        // The scheme is compared ignoring case, so "FILE:/x" is accepted and "http:/x" is refused.
        // Text like "a:b", where no '/' follows the colon, falls through as a plain path.
        if (!ascii_equal_ignoring_case(std::string_view(text).substr(0, colon), "file")) {
            return std::unexpected(std::string(not_a_path));
        }
        return path_from_file_address(std::string_view(text).substr(colon + 1));
    }
    // Only plain paths are refused for "..": in an address, ".." segments are applied instead.
    if (has_parent_element(text)) {
        return std::unexpected(
            std::string("cannot traverse directory, rewrite the path without the use of `../`"));
    }
    return text;
}

std::expected<HeaderPath, std::string> HeaderPath::read(const CommandCall& call, std::string_view,
                                                        std::string_view) {
    auto path = path_from_header(call.headers);
    if (!path) {
        return std::unexpected(path.error());
    }
    return HeaderPath{std::move(*path)};
}

} // namespace tolvarin
