#include "commands/path/folder_variables.h"

#include "commands/path/lexical.h"

#include <cstdlib>
#include <memory>
#include <utility>

namespace tolvarin {
namespace {

std::string real_path_or_given(const std::string& path) {
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : normalize_lexically(path);
}

// Each variable with its folder's path, made by `place` from the path as resolved.
template <typename Place> FolderVariables variables_of(const FolderResolver& folders, Place place) {
    static constexpr std::pair<const char*, BaseFolder> variables[] = {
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
    FolderVariables resolved;
    for (const auto& [name, folder] : variables) {
        if (auto path = folders.resolve(folder)) {
            resolved.emplace(name, place(*path));
        }
    }
    return resolved;
}

} // namespace

FolderVariables folder_variables(const FolderResolver& folders) {
    return variables_of(folders, real_path_or_given);
}

FolderVariables given_folder_variables(const FolderResolver& folders) {
    return variables_of(folders, [](const std::string& path) { return normalize_lexically(path); });
}

} // namespace tolvarin
