/*
 * Parses the text of a user-dirs file, line by line, into a map from the middle word of each
 * XDG_..._DIR key to a folder path. Each line has its leading blanks trimmed and is split at its
 * first '='. Its value is read from double quotes with escapes undone, and a leading $HOME is
 * expanded with the given home. A line that fails any step is skipped without any error, so the
 * result holds only the lines that passed.
 */
#include "commands/path/user_dirs.h"

#include <optional>

namespace tolvarin {
namespace {

std::string_view trim_leading_blanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    return text;
}

// The text between the double quotes that open `text`, with backslash escapes undone; nothing when the
// quotes do not close.
std::optional<std::string> quoted_value(std::string_view text) {
    if (text.empty() || text.front() != '"') {
        return std::nullopt;
    }
    std::string value;
    // The scan starts after the opening quote; the first unescaped quote ends the value.
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            // Whatever follows the closing quote on the line is ignored.
            return value;
        }
        // A backslash makes the next character literal, so \" does not close the value. A
        // backslash that is the last character escapes nothing, is kept as itself, and leaves the
        // quotes unclosed.
        if (c == '\\' && i + 1 < text.size()) {
            ++i;
        }
        value += text[i];
    }
    return std::nullopt;
}

std::string without_trailing_slashes(std::string path) {
    // Stops at one character so "/" stays the root instead of becoming empty; "/home/u//" becomes
    // "/home/u".
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

} // namespace

std::map<std::string, std::string> parse_user_dirs(std::string_view text, std::string_view home) {
    constexpr std::string_view prefix = "XDG_";
    constexpr std::string_view suffix = "_DIR";
    std::map<std::string, std::string> folders;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = trim_leading_blanks(text.substr(0, end));
        // When no newline is left, the rest is the last line and the loop ends after it.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);

        const auto equals = line.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        const std::string_view key = line.substr(0, equals);
        // The length check rejects keys whose prefix and suffix overlap or touch, e.g. "XDG_DIR"
        // (7 characters, not more than 8) and "XDG__DIR".
        if (!key.starts_with(prefix) || !key.ends_with(suffix) ||
            key.size() <= prefix.size() + suffix.size()) {
            continue;
        }
        auto value = quoted_value(line.substr(equals + 1));
        if (!value) {
            continue;
        }
        std::string folder;
        // $HOME counts only as a whole word. "$HOME/Music" becomes home + "/Music", and "$HOME"
        // alone becomes home. "$HOMEWORK" falls through and, not starting with '/', is skipped.
        if (value->starts_with("$HOME") && (value->size() == 5 || (*value)[5] == '/')) {
            // With no home to expand, the entry is left out instead of becoming a relative path.
            if (home.empty()) {
                continue;
            }
            folder = std::string(home) + value->substr(5);
        } else if (value->starts_with('/')) {
            folder = *value;
        } else {
            continue;
        }
        const std::string_view name = key.substr(prefix.size(), key.size() - prefix.size() - suffix.size());
        // A key that appears again later in the text overwrites the earlier value.
        folders[std::string(name)] = without_trailing_slashes(std::move(folder));
    }
    return folders;
}

} // namespace tolvarin
