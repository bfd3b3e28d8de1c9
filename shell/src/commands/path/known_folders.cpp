#include "commands/path/known_folders.h"

#include "commands/path/folder_variables.h"

namespace tolvarin {

std::optional<std::string> FolderSnapshot::resolve(BaseFolder folder) const {
    const auto found = paths.find(folder);
    return found == paths.end() ? std::nullopt : std::optional<std::string>(found->second);
}

FolderSnapshot take_folder_snapshot(const FolderResolver& folders) {
    FolderSnapshot snapshot;
    for (int number = 1;; ++number) {
        const auto folder = base_folder_from_number(number);
        if (!folder) {
            break;
        }
        if (auto path = folders.resolve(*folder)) {
            snapshot.paths.emplace(*folder, std::move(*path));
        }
    }
    snapshot.given = given_folder_variables(folders);
    snapshot.real = folder_variables(folders);
    return snapshot;
}

std::shared_ptr<const FolderSnapshot> KnownFolders::latest() const {
    const std::lock_guard lock(mutex_);
    return latest_;
}

void KnownFolders::take(const FolderResolver& folders) {
    std::uint64_t take = 0;
    {
        const std::lock_guard lock(mutex_);
        take = ++begun_;
    }
    auto taken = std::make_shared<const FolderSnapshot>(take_folder_snapshot(folders));
    const std::lock_guard lock(mutex_);
    if (take > standing_) {
        latest_ = std::move(taken);
        standing_ = take;
    }
}

} // namespace tolvarin
