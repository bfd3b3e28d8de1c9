/*
 * Gathers the scope patterns a granted call may use and tests paths and addresses against them.
 * Paths are first normalized to an absolute form without "." or empty elements, and each pattern's
 * leading folder variable is expanded before matching. A denied match always beats an allowed one,
 * and an empty allowed list allows nothing.
 */
#include "acl/command_scopes.h"

#include "acl/glob.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace tolvarin {
namespace {

// Appends rather than replaces, so the sets of several grants and the group's global set
// accumulate, duplicates included.
void append_scope(CommandScopes& scopes, const ScopeSet& set) {
    scopes.allowed.insert(scopes.allowed.end(), set.allowed.begin(), set.allowed.end());
    scopes.denied.insert(scopes.denied.end(), set.denied.begin(), set.denied.end());
}

// "/a//b/./c/" -> "/a/b/c"; nothing for a relative path or one that climbs with "..".
std::optional<std::string> lexical_absolute(std::string_view path) {
    if (!path.starts_with('/')) {
        return std::nullopt;
    }
    std::string result;
    std::size_t start = 0;
    // Running up to start == size visits the last element even after a trailing slash; e.g.
    // "/a/./b/" yields "", "a", ".", "b", "" and the result "/a/b".
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        const std::string_view element = path.substr(start, end - start);
        if (element == "..") {
            return std::nullopt;
        }
        if (!element.empty() && element != ".") {
            result += '/';
            result += element;
        }
        start = end + 1;
    }
    return result.empty() ? std::string("/") : result;
}

// A path pattern with its leading folder variable replaced by the folder, kept literal.
std::optional<std::string> expand_path_pattern(std::string_view pattern, const FolderVariables& folders) {
    if (!pattern.starts_with('$')) {
        return std::string(pattern);
    }
    const std::size_t end = std::min(pattern.find('/'), pattern.size());
    const auto folder = folders.find(pattern.substr(0, end));
    if (folder == folders.end()) {
        return std::nullopt;
    }
    auto base = lexical_absolute(folder->second);
    if (!base) {
        return std::nullopt;
    }
    // A root folder becomes empty so that "$VAR/x" expands to "/x", not "//x".
    if (*base == "/") {
        base->clear();
    }
    return glob_escape(*base) + std::string(pattern.substr(end));
}

bool any_path_pattern_matches(const std::vector<ScopeEntry>& entries, const std::string& path,
                              const FolderVariables& folders) {
    return std::ranges::any_of(entries, [&](const ScopeEntry& entry) {
        // Entries with other fields are ignored here, and a pattern whose variable or folder
        // cannot be resolved matches nothing.
        if (entry.field != "path") {
            return false;
        }
        const auto pattern = expand_path_pattern(entry.pattern, folders);
        return pattern && glob_match(*pattern, path, {.literal_separator = true});
    });
}

bool any_url_pattern_matches(const std::vector<ScopeEntry>& entries, std::string_view url) {
    return std::ranges::any_of(entries, [&](const ScopeEntry& entry) {
        return entry.field == "url" && glob_match(entry.pattern, url);
    });
}

} // namespace

CommandScopes scopes_for_command(const ResolvedAccessList& list, std::string_view group,
                                 std::span<const AccessEntry> granted) {
    CommandScopes scopes;
    for (const AccessEntry& entry : granted) {
        // Grants without a scope id, or whose id has no stored set, add nothing.
        if (!entry.scope_id) {
            continue;
        }
        if (auto set = list.command_scopes.find(*entry.scope_id); set != list.command_scopes.end()) {
            append_scope(scopes, set->second);
        }
    }
    if (auto global = list.global_scopes.find(group); global != list.global_scopes.end()) {
        append_scope(scopes, global->second);
    }
    return scopes;
}

bool is_path_allowed(const CommandScopes& scopes, std::string_view path, const FolderVariables& folders) {
    // Both lists are matched against the normalized path, so "/a/./b" and "/a/b" are judged alike.
    const auto normal = lexical_absolute(path);
    if (!normal) {
        return false;
    }
    return !any_path_pattern_matches(scopes.denied, *normal, folders) &&
           any_path_pattern_matches(scopes.allowed, *normal, folders);
}

bool is_url_allowed(const CommandScopes& scopes, std::string_view url) {
    return !any_url_pattern_matches(scopes.denied, url) && any_url_pattern_matches(scopes.allowed, url);
}

} // namespace tolvarin
