#pragma once

#include "acl/command_scopes.h"
#include "commands/path/base_folder.h"
#include "commands/path/folder_resolver.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace tolvarin {

// The base folders as looked at, each at its own moment.
struct FolderSnapshot {
    // One folder as its last look found it.
    struct Folder {
        std::uint64_t take = 0;          // the take the look belonged to
        std::optional<std::string> path; // as resolved; nothing when this system does not supply the folder
        std::string given;               // the same, lexically normal: for judging a path by its text alone
        std::string real;                // the same with its links followed (folder_variables)
    };
    std::map<BaseFolder, Folder> folders; // only those looked at so far

    // Whether the folder has been looked at.
    bool knows(BaseFolder folder) const { return folders.contains(folder); }
    // Where the folder lies, as resolved; nothing when it is not supplied or not looked at yet.
    std::optional<std::string> resolve(BaseFolder folder) const;
    std::optional<std::string> given(BaseFolder folder) const;
    std::optional<std::string> real(BaseFolder folder) const;
};

// Looks at one base folder: resolves it and follows its links. Looks at files (the user's folder settings,
// the folder itself), so it must not run on the main thread.
FolderSnapshot::Folder look_at_folder(const FolderResolver& folders, BaseFolder folder);

// The folders as last looked at, for what must be judged on the main thread, where no file may be looked at
// (a folder below a network share that stands still would stop the window). They are taken off the main
// thread, at start and again whenever the user's folder settings change. Safe to use from several threads.
class KnownFolders {
  public:
    KnownFolders();

    // Nothing until the first look at a folder is done.
    std::shared_ptr<const FolderSnapshot> latest() const;

    // Takes every folder anew, each on a thread of its own, and is known as soon as its own look is done:
    // one folder that stands still (a link into a share that does not answer) keeps every other one known.
    // Of looks at one folder that overlap, the one begun last stands, however they finish: an earlier one may
    // have read the settings before they changed. Returns at once.
    void begin_take(std::shared_ptr<const FolderResolver> folders);
    // The same with each folder looked at by `look` (look_at_folder, or a stand-in).
    using FolderLook = std::function<FolderSnapshot::Folder(BaseFolder)>;
    void begin_take(FolderLook look);

    // Takes every folder anew, one after another on this thread, which a folder that stands still holds up:
    // off the main thread, where a wait is allowed (start-up in tests, a group without a watch of its own).
    void take(const FolderResolver& folders);

  private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

} // namespace tolvarin
