#pragma once

#include "acl/command_scopes.h"
#include "commands/path/base_folder.h"
#include "commands/path/folder_resolver.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace tolvarin {

// The base folders and their pattern variables as resolved at one moment.
struct FolderSnapshot {
    std::map<BaseFolder, std::string> paths; // the folders this system supplies
    FolderVariables given;                   // each folder's path as resolved (given_folder_variables)
    FolderVariables real;                    // the same with its links followed (folder_variables)

    std::optional<std::string> resolve(BaseFolder folder) const;
};

// Resolves every base folder and its variables. Looks at files (the user's folder settings, the folders'
// links), so it must not run on the main thread.
FolderSnapshot take_folder_snapshot(const FolderResolver& folders);

// The folders as last taken, for what must be judged on the main thread, where no file may be looked at
// (a folder below a network share that stands still would stop the window). They are taken off the main
// thread, at start and again whenever the user's folder settings change. Safe to use from several threads.
class KnownFolders {
  public:
    // Nothing until they are first taken.
    std::shared_ptr<const FolderSnapshot> latest() const;
    // Takes them anew: off the main thread. Of takes that overlap, the one begun last stands, however they
    // finish: an earlier one may have read the settings before they changed.
    void take(const FolderResolver& folders);

  private:
    mutable std::mutex mutex_;
    std::shared_ptr<const FolderSnapshot> latest_;
    std::uint64_t begun_ = 0;
    std::uint64_t standing_ = 0; // which take `latest_` comes from
};

} // namespace tolvarin
