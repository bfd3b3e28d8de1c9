#pragma once

#include "commands/path/base_folder.h"

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace tolvarin {

// Where a base folder lies, as a source tells it: the folders resolved afresh (FolderResolver), or as last
// taken (FolderSnapshot); nothing when the folder is not supplied.
using FolderLookup = std::function<std::optional<std::string>(BaseFolder)>;

// Where the base folders lie for the current user on this desktop. The environment is taken once; the
// user's folder settings (user-dirs.dirs) are read at every lookup, so a folder the user moves is found
// without a restart. Safe to use from several threads at once.
//
// The folders: the user's own folders (Audio, Desktop, Document, Download, Picture, Public, Template,
// Video) from user-dirs.dirs, else $HOME/<Name> (Download is never the home folder, "/" or a folder above
// home: then $HOME/Downloads, or nothing when that too leads there); Cache, Config, Data and LocalData are
// the XDG cache, config and data homes, and the App* folders the same with "/ca.tolvarin.app" (AppLog: the
// data one + "/logs"); Resource is the executable's folder; Temp is $TMPDIR or /tmp; Home is $HOME;
// Executable is ~/.local/bin, Font ~/.local/share/fonts (the XDG data home + "/fonts"), Runtime
// $XDG_RUNTIME_DIR.
class FolderResolver {
  public:
    // `variables`: the environment by name (HOME, TMPDIR, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME,
    // XDG_RUNTIME_DIR); `executable_path`: the absolute path of the running program, empty when unknown.
    FolderResolver(std::map<std::string, std::string> variables, std::string executable_path);

    // The resolver for this process: its environment (HOME falling back to the password database) and
    // its executable.
    static FolderResolver for_this_process();

    // The folder's absolute path, or nothing when this system cannot supply it.
    std::optional<std::string> resolve(BaseFolder folder) const;

    // The file of the user's folder settings (user-dirs.dirs), which need not exist; nothing without a home.
    std::optional<std::string> settings_file() const;

  private:
    std::optional<std::string> absolute_variable(const std::string& name) const;
    std::optional<std::string> xdg_home(const std::string& variable, const char* fallback_below_home) const;
    std::optional<std::string> below_home(const char* tail) const;
    std::optional<std::string> user_folder(const std::string& key, const char* fallback_below_home) const;
    std::optional<std::string> downloads() const;

    std::map<std::string, std::string> variables_;
    std::string executable_path_;
};

} // namespace tolvarin
