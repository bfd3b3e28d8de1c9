/*
 * Works on path text alone, with "/" as separator. normalize_lexically splits a path into
 * elements, drops empty and "." ones, lets ".." remove the element before it, and rejoins them;
 * join_lexically and resolve_lexically build a path from parts and finish with it.
 * parent_lexically, last_element and extension_of slice the text around the final "/" after
 * trimming trailing separators.
 */
#include "commands/path/lexical.h"

namespace tolvarin {
namespace {

std::string_view without_trailing_separators(std::string_view path) {
    // Stops at one character so that "/" survives as the root.
    while (path.size() > 1 && path.back() == '/') {
        path.remove_suffix(1);
    }
    return path;
}

} // namespace

std::string normalize_lexically(std::string_view path) {
    const bool absolute = path.starts_with('/');
    std::vector<std::string_view> elements;
    while (!path.empty()) {
        const auto end = path.find('/');
        const std::string_view element = path.substr(0, end);
        path = end == std::string_view::npos ? std::string_view{} : path.substr(end + 1);
        // Empty elements come from a leading "/" or repeated ones, as in "a//b".
        if (element.empty() || element == ".") {
            continue;
        }
        if (element == "..") {
            // A ".." after a stored ".." is kept, so "../../a" keeps both, while "a/../b" gives
            // "b".
            if (!elements.empty() && elements.back() != "..") {
                elements.pop_back();
                continue;
            }
            // At the root of an absolute path ".." has nowhere to go: "/../a" gives "/a".
            if (absolute) {
                continue;
            }
        }
        elements.push_back(element);
    }
    std::string normalized = absolute ? "/" : "";
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if (i > 0) {
            normalized += '/';
        }
        normalized += elements[i];
    }
    // Paths that reduce to nothing, such as "", "." or "a/..", give ".".
    return normalized.empty() ? "." : normalized;
}

std::string join_lexically(const std::vector<std::string>& parts) {
    std::string joined;
    for (const auto& part : parts) {
        if (part.empty()) {
            continue;
        }
        joined += part;
        // Example: ["a/", "b", "", "../c"] joins to "a/b/../c/" and normalises to "a/c".
        if (!part.ends_with('/')) {
            joined += '/';
        }
    }
    return normalize_lexically(joined);
}

std::string resolve_lexically(const std::vector<std::string>& parts, std::string_view current_folder) {
    std::string resolved(current_folder);
    for (const auto& part : parts) {
        if (part.empty()) {
            continue;
        }
        // An absolute part starts over: ["a", "/x", "y"] from "/home" gives "/x/y".
        if (part.starts_with('/')) {
            resolved = part;
        } else {
            resolved += '/';
            resolved += part;
        }
    }
    return normalize_lexically(resolved);
}

std::string parent_lexically(std::string_view path) {
    path = without_trailing_separators(path);
    const auto slash = path.rfind('/');
    if (slash == std::string_view::npos) {
        return ".";
    }
    // Separators before the last element are trimmed too: "/a//b" gives "/a", and "/a" leaves an
    // empty part, which becomes "/".
    const std::string_view parent = without_trailing_separators(path.substr(0, slash));
    return parent.empty() ? "/" : std::string(parent);
}

std::string last_element(std::string_view path, std::string_view suffix) {
    path = without_trailing_separators(path);
    if (path == "/") {
        return {};
    }
    const auto slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // The name must be longer than the suffix, so "x.txt" with ".txt" gives "x" but ".txt" stays
    // whole.
    if (!suffix.empty() && name.size() > suffix.size() && name.ends_with(suffix)) {
        name.remove_suffix(suffix.size());
    }
    return std::string(name);
}

std::string extension_of(std::string_view path) {
    const std::string name = last_element(path);
    const auto dot = name.rfind('.');
    // When the first character that is not a dot lies at or after the last dot, there is no
    // extension: ".profile" and ".." give "", "a.b.c" gives ".c" and "file." gives ".".
    if (dot == std::string::npos || name.find_first_not_of('.') >= dot) {
        return {};
    }
    return name.substr(dot);
}

} // namespace tolvarin
