/*
 * Works out where each base folder lies from a fixed copy of the environment and the executable
 * path, given to the constructor or gathered once by for_this_process. resolve sends each folder
 * down one route: an absolute XDG variable else a tail below HOME (xdg_home), an entry of the
 * user's folder settings else a tail below HOME (user_folder), a lone variable, or the
 * executable's folder. Every variable passes through absolute_variable, so a relative value counts
 * as unset. The settings file is read anew on each user_folder call, and downloads also follows
 * links through holds_home, so those lookups touch the file system.
 */
#include "commands/path/folder_resolver.h"

#include "commands/path/lexical.h"
#include "commands/path/user_dirs.h"

#include <array>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <pwd.h>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace tolvarin {
namespace {

// Appended below the XDG config, data and cache homes for the App* folders; AppLog adds "/logs"
// after it.
constexpr const char* application_folder = "/ca.tolvarin.app";

std::string without_trailing_slashes(std::string path) {
    // The size guard keeps a lone "/" as it is, while "/home/u//" becomes "/home/u".
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

std::string home_from_password_database() {
    // sysconf gives -1 when the system sets no limit; the buffer then falls back to 16384 bytes.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A failed lookup, no entry for this user or an entry without a folder all give "", which
    // for_this_process treats as no home.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr) {
        return {};
    }
    return found->pw_dir;
}

std::optional<std::string> real_path(const std::string& path) {
    // realpath allocates the result itself when given no buffer, and the unique_ptr frees it;
    // nothing when the path cannot be resolved, for instance when it does not exist.
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    return real ? std::optional<std::string>(real.get()) : std::nullopt;
}

// Whether `inner` is `outer` or lies below it.
bool within(const std::string& inner, const std::string& outer) {
    // Appending "/" to `outer` keeps "/home/ab" from counting as below "/home/a".
    return outer == "/" || inner == outer || inner.starts_with(outer + "/");
}

// Whether the folder is "/", the home folder or a folder that holds it, by its text and, where the folders
// exist, by where their links lead.
bool holds_home(const std::string& folder, const std::optional<std::string>& home) {
    // The text check comes first so that a folder which does not exist is still judged; for
    // example "/home/u/" and "/home" both hold a home of "/home/u".
    const std::string lexical = normalize_lexically(folder);
    if (lexical == "/") {
        return true;
    }
    if (!home) {
        return false;
    }
    if (within(normalize_lexically(*home), lexical)) {
        return true;
    }
    // Catches a link such as ~/Downloads pointing at ~ itself, which the text alone cannot see;
    // when the home cannot be resolved, only a folder that leads to "/" counts.
    const auto real_folder = real_path(folder);
    const auto real_home = real_path(*home);
    return real_folder && (*real_folder == "/" || (real_home && within(*real_home, *real_folder)));
}

std::string this_executable() {
    std::array<char, 4096> buffer{};
    // readlink does not add a terminating NUL, so the length is taken explicitly; a result filling
    // the whole buffer may be cut short and is refused, leaving Resource with nothing.
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size()) {
        return {};
    }
    return std::string(buffer.data(), static_cast<std::size_t>(length));
}

} // namespace

FolderResolver::FolderResolver(std::map<std::string, std::string> variables, std::string executable_path)
    : variables_(std::move(variables)), executable_path_(std::move(executable_path)) {}

FolderResolver FolderResolver::for_this_process() {
    std::map<std::string, std::string> variables;
    for (const char* name :
         {"HOME", "TMPDIR", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        // An empty value is treated the same as an unset one.
        if (const char* value = std::getenv(name); value != nullptr && *value != '\0') {
            variables[name] = value;
        }
    }
    // HOME is filled from the password database only when the environment gives no value.
    if (!variables.contains("HOME")) {
        if (auto home = home_from_password_database(); !home.empty()) {
            variables["HOME"] = std::move(home);
        }
    }
    return FolderResolver(std::move(variables), this_executable());
}

// Relative values are ignored, as the XDG base directory rules ask.
std::optional<std::string> FolderResolver::absolute_variable(const std::string& name) const {
    const auto it = variables_.find(name);
    // Trailing slashes are trimmed, so "/home/u/" and "/home/u" give the same folders.
    if (it == variables_.end() || !it->second.starts_with('/')) {
        return std::nullopt;
    }
    return without_trailing_slashes(it->second);
}

std::optional<std::string> FolderResolver::xdg_home(const std::string& variable,
                                                    const char* fallback_below_home) const {
    if (auto value = absolute_variable(variable)) {
        return value;
    }
    return below_home(fallback_below_home);
}

std::optional<std::string> FolderResolver::below_home(const char* tail) const {
    // With HOME "/" the tail is used alone, so "/.config" rather than "//.config"; without an
    // absolute HOME there is nothing.
    return absolute_variable("HOME").transform(
        [tail](const std::string& home) { return (home == "/" ? std::string() : home) + tail; });
}

std::optional<std::string> FolderResolver::user_folder(const std::string& key,
                                                       const char* fallback_below_home) const {
    const auto home = absolute_variable("HOME");
    // The file is read on every call; a missing settings path, an unreadable file or an absent key
    // all fall back to the folder below HOME.
    if (const auto settings = settings_file()) {
        std::ifstream file(*settings);
        if (file) {
            std::stringstream text;
            text << file.rdbuf();
            const auto folders = parse_user_dirs(text.str(), home.value_or(""));
            if (const auto it = folders.find(key); it != folders.end()) {
                return it->second;
            }
        }
    }
    return below_home(fallback_below_home);
}

std::optional<std::string> FolderResolver::settings_file() const {
    // Nothing only when neither XDG_CONFIG_HOME nor HOME is absolute.
    return xdg_home("XDG_CONFIG_HOME", "/.config").transform([](const std::string& config) {
        return config + "/user-dirs.dirs";
    });
}

// The folder-settings tool writes the home folder itself as Downloads when the Downloads folder is missing,
// and a user may name "/" or any folder above home. The file commands' scope covers Downloads and everything
// below it, so such a setting would open the whole home folder to writes: it gives way to $HOME/Downloads,
// and when even that leads to the home folder there is no Downloads folder at all.
std::optional<std::string> FolderResolver::downloads() const {
    const auto home = absolute_variable("HOME");
    // Example: DOWNLOAD set to "$HOME/" resolves to the home folder, holds_home is true, and the
    // result becomes $HOME/Downloads unless that too holds home (a link back to ~).
    if (auto chosen = user_folder("DOWNLOAD", "/Downloads"); chosen && !holds_home(*chosen, home)) {
        return chosen;
    }
    if (auto fallback = below_home("/Downloads"); fallback && !holds_home(*fallback, home)) {
        return fallback;
    }
    return std::nullopt;
}

std::optional<std::string> FolderResolver::resolve(BaseFolder folder) const {
    // Passes nothing through unchanged, so one missing home makes every folder built on it
    // missing; AppLog applies it twice.
    const auto below = [](std::optional<std::string> base, const char* tail) -> std::optional<std::string> {
        if (!base) {
            return std::nullopt;
        }
        return *base + tail;
    };
    switch (folder) {
    case BaseFolder::Audio:
        return user_folder("MUSIC", "/Music");
    case BaseFolder::Cache:
        return xdg_home("XDG_CACHE_HOME", "/.cache");
    case BaseFolder::Config:
        return xdg_home("XDG_CONFIG_HOME", "/.config");
    case BaseFolder::Data:
    case BaseFolder::LocalData:
        return xdg_home("XDG_DATA_HOME", "/.local/share");
    case BaseFolder::Document:
        return user_folder("DOCUMENTS", "/Documents");
    case BaseFolder::Download:
        return downloads();
    case BaseFolder::Picture:
        return user_folder("PICTURES", "/Pictures");
    case BaseFolder::Public:
        return user_folder("PUBLICSHARE", "/Public");
    case BaseFolder::Video:
        return user_folder("VIDEOS", "/Videos");
    case BaseFolder::Resource: {
        // Example: "/opt/x/bin/app" gives "/opt/x/bin", "/app" gives "/", and an empty or relative
        // path gives nothing.
        const auto slash = executable_path_.rfind('/');
        if (!executable_path_.starts_with('/') || slash == std::string::npos) {
            return std::nullopt;
        }
        return slash == 0 ? std::string("/") : executable_path_.substr(0, slash);
    }
    case BaseFolder::Temp:
        // Temp always has a path, since /tmp stands in for a missing or relative TMPDIR.
        return absolute_variable("TMPDIR").value_or("/tmp");
    case BaseFolder::AppConfig:
        return below(xdg_home("XDG_CONFIG_HOME", "/.config"), application_folder);
    case BaseFolder::AppData:
    case BaseFolder::AppLocalData:
        return below(xdg_home("XDG_DATA_HOME", "/.local/share"), application_folder);
    case BaseFolder::AppCache:
        return below(xdg_home("XDG_CACHE_HOME", "/.cache"), application_folder);
    case BaseFolder::AppLog:
        return below(below(xdg_home("XDG_DATA_HOME", "/.local/share"), application_folder), "/logs");
    case BaseFolder::Desktop:
        return user_folder("DESKTOP", "/Desktop");
    case BaseFolder::Executable:
        return below_home("/.local/bin");
    case BaseFolder::Font:
        return below(xdg_home("XDG_DATA_HOME", "/.local/share"), "/fonts");
    case BaseFolder::Home:
        return absolute_variable("HOME");
    case BaseFolder::Runtime:
        return absolute_variable("XDG_RUNTIME_DIR");
    case BaseFolder::Template:
        return user_folder("TEMPLATES", "/Templates");
    }
    // Each case returns, so this is reached only for a value outside the enumerators.
    return std::nullopt;
}

} // namespace tolvarin
