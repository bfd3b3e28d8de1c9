/*
 * Builds the "$NAME" variables that path patterns use, each paired with the real location of its
 * base folder. A fixed table names each variable and its folder, and variables_of walks it,
 * keeping those a predicate accepts and asking a lookup for their path. folder_variables takes
 * every folder from a FolderResolver, while the scope forms first gather the folders the scopes'
 * path patterns begin with, so no other folder is looked at. Both folder_variables forms pass each
 * path through real_path_or_given before it is stored.
 */
#include "commands/path/folder_variables.h"

#include "commands/path/lexical.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

namespace tolvarin {
namespace {

// Twenty-four names for 23 folders: "$LOG" is a second name for AppLog, so both receive the same
// path.
constexpr std::pair<std::string_view, BaseFolder> variables[] = {
    {"$AUDIO", BaseFolder::Audio},
    {"$CACHE", BaseFolder::Cache},
    {"$CONFIG", BaseFolder::Config},
    {"$DATA", BaseFolder::Data},
    {"$LOCALDATA", BaseFolder::LocalData},
    {"$DOCUMENT", BaseFolder::Document},
    {"$DOWNLOAD", BaseFolder::Download},
    {"$PICTURE", BaseFolder::Picture},
    {"$PUBLIC", BaseFolder::Public},
    {"$VIDEO", BaseFolder::Video},
    {"$RESOURCE", BaseFolder::Resource},
    {"$TEMP", BaseFolder::Temp},
    {"$APPCONFIG", BaseFolder::AppConfig},
    {"$APPDATA", BaseFolder::AppData},
    {"$APPLOCALDATA", BaseFolder::AppLocalData},
    {"$APPCACHE", BaseFolder::AppCache},
    {"$APPLOG", BaseFolder::AppLog},
    {"$LOG", BaseFolder::AppLog},
    {"$DESKTOP", BaseFolder::Desktop},
    {"$EXE", BaseFolder::Executable},
    {"$FONT", BaseFolder::Font},
    {"$HOME", BaseFolder::Home},
    {"$RUNTIME", BaseFolder::Runtime},
    {"$TEMPLATE", BaseFolder::Template},
};

// The variable a path pattern begins with, as expand_path_pattern reads it: up to its first "/".
std::optional<BaseFolder> leading_folder(std::string_view pattern) {
    if (!pattern.starts_with('$')) {
        return std::nullopt;
    }
    // std::min turns a missing "/" (npos) into the whole pattern, so "$APPLOG/x" and "$APPLOG"
    // both give "$APPLOG", while "$APPLOGS/x" matches no name.
    const std::string_view name = pattern.substr(0, std::min(pattern.find('/'), pattern.size()));
    for (const auto& [variable, folder] : variables) {
        if (variable == name) {
            return folder;
        }
    }
    return std::nullopt;
}

// Each variable whose folder `wanted` takes, with what `place` gives for its folder.
template <typename Wanted> FolderVariables variables_of(const FolderLookup& place, Wanted wanted) {
    FolderVariables resolved;
    // Walks the table rather than the folders, so a folder with two names (AppLog) is looked up
    // once per name.
    for (const auto& [name, folder] : variables) {
        if (!wanted(folder)) {
            continue;
        }
        // A folder the lookup gives nothing for gets no variable at all.
        if (auto path = place(folder)) {
            resolved.emplace(name, std::move(*path));
        }
    }
    return resolved;
}

} // namespace

std::string real_path_or_given(const std::string& path) {
    // Same realpath use as in the resolver; a path that cannot be resolved is only normalised,
    // e.g. "/a/./b/" gives "/a/b".
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : normalize_lexically(path);
}

FolderVariables folder_variables(const FolderResolver& folders) {
    return variables_of(
        [&folders](BaseFolder folder) { return folders.resolve(folder).transform(real_path_or_given); },
        [](BaseFolder) { return true; });
}


std::set<BaseFolder> folders_named_by(const CommandScopes& scopes) {
    std::set<BaseFolder> named;
    for (const auto* entries : {&scopes.allowed, &scopes.denied}) {
        for (const ScopeEntry& entry : *entries) {
            // Only entries on the "path" field hold path patterns; others are never read for
            // variables.
            if (entry.field != "path") {
                continue;
            }
            if (const auto folder = leading_folder(entry.pattern)) {
                named.insert(*folder);
            }
        }
    }
    return named;
}

FolderVariables scope_variables(const CommandScopes& scopes, const FolderLookup& place) {
    const auto named = folders_named_by(scopes);
    // The set is built first so that `place` is asked only about folders the scopes name.
    return variables_of(place, [&named](BaseFolder folder) { return named.contains(folder); });
}

FolderVariables folder_variables(const CommandScopes& scopes, const FolderLookup& folders) {
    // Same as the resolver form, but the paths come from the given lookup, for example a
    // snapshot's resolve.
    return scope_variables(
        scopes, [&folders](BaseFolder folder) { return folders(folder).transform(real_path_or_given); });
}

} // namespace tolvarin
