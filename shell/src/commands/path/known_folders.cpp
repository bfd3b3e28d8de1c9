/*
 * Keeps a copy-on-write snapshot of every base folder, filled by looks that may each run on their
 * own thread. A take gets an increasing number from Shared::begin, and each folder's look is
 * stamped with it before Shared::found stores it; a stored look from a later take is never
 * replaced by one from an earlier take. Readers call latest() and get an immutable snapshot that
 * later looks cannot change. begin_take hands each folder to its own thread, while take runs all
 * looks in turn on the caller's thread.
 */
#include "commands/path/known_folders.h"

#include "commands/path/folder_variables.h"
#include "commands/path/lexical.h"

#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace tolvarin {
namespace {

// The member pointer picks `given` or `real`; an unsupplied or not yet seen folder gives nothing
// rather than an empty string.
std::optional<std::string> when_supplied(const FolderSnapshot& snapshot, BaseFolder folder,
                                         std::string FolderSnapshot::Folder::*member) {
    const auto found = snapshot.folders.find(folder);
    if (found == snapshot.folders.end() || !found->second.path) {
        return std::nullopt;
    }
    return found->second.*member;
}

// Runs the work on a thread of its own, or here when no thread can be had.
void on_own_thread(std::function<void()> work) {
    try {
        // The thread gets its own copy of the work and is detached so that begin_take returns at
        // once; std::thread throws system_error when no thread can be started, and the work then
        // runs on the calling thread instead.
        std::thread(work).detach();
    } catch (const std::system_error&) {
        work();
    }
}

} // namespace

std::optional<std::string> FolderSnapshot::resolve(BaseFolder folder) const {
    const auto found = folders.find(folder);
    // An unsupplied folder that has been looked at gives nothing too; use knows() to tell the two
    // apart.
    return found == folders.end() ? std::nullopt : found->second.path;
}

std::optional<std::string> FolderSnapshot::given(BaseFolder folder) const {
    return when_supplied(*this, folder, &Folder::given);
}

std::optional<std::string> FolderSnapshot::real(BaseFolder folder) const {
    return when_supplied(*this, folder, &Folder::real);
}

FolderSnapshot::Folder look_at_folder(const FolderResolver& folders, BaseFolder folder) {
    FolderSnapshot::Folder looked;
    looked.path = folders.resolve(folder);
    // `given` and `real` stay empty when the folder is not supplied; real_path_or_given follows
    // links on the file system.
    if (looked.path) {
        looked.given = normalize_lexically(*looked.path);
        looked.real = real_path_or_given(*looked.path);
    }
    return looked;
}

struct KnownFolders::Shared {
    mutable std::mutex mutex;
    std::shared_ptr<const FolderSnapshot> latest;
    std::uint64_t begun = 0;

    std::uint64_t begin() {
        const std::lock_guard lock(mutex);
        // Take numbers start at 1, so a Folder still at its default take of 0 never outranks a
        // real one.
        return ++begun;
    }

    void found(BaseFolder folder, FolderSnapshot::Folder looked) {
        const std::lock_guard lock(mutex);
        if (latest) {
            const auto standing = latest->folders.find(folder);
            // Only a strictly later take is kept: if take 2 finishes before take 1, take 1's
            // result is dropped, while a second result from the same take replaces the first.
            if (standing != latest->folders.end() && standing->second.take > looked.take) {
                return;
            }
        }
        // The snapshot is copied and swapped rather than changed in place, so a reader still
        // holding the old pointer sees it unchanged.
        auto next = latest ? std::make_shared<FolderSnapshot>(*latest) : std::make_shared<FolderSnapshot>();
        next->folders.insert_or_assign(folder, std::move(looked));
        latest = std::move(next);
    }
};

KnownFolders::KnownFolders() : shared_(std::make_shared<Shared>()) {}

std::shared_ptr<const FolderSnapshot> KnownFolders::latest() const {
    const std::lock_guard lock(shared_->mutex);
    return shared_->latest;
}

namespace {

// Every base folder, in number order.
template <typename Each> void for_each_folder(Each each) {
    // Counts up until base_folder_from_number refuses, so folders added at the end of the enum are
    // taken without a change here.
    for (int number = 1;; ++number) {
        const auto folder = base_folder_from_number(number);
        if (!folder) {
            break;
        }
        each(*folder);
    }
}

} // namespace

void KnownFolders::begin_take(std::shared_ptr<const FolderResolver> folders) {
    // The resolver is held by shared pointer in the lambda so that it outlives the detached
    // threads.
    begin_take(
        [folders = std::move(folders)](BaseFolder folder) { return look_at_folder(*folders, folder); });
}

void KnownFolders::begin_take(FolderLook look) {
    const std::uint64_t take = shared_->begin();
    for_each_folder([&](BaseFolder folder) {
        // Copies `shared_`, the look and the take number, so a thread can finish after this
        // KnownFolders object is gone.
        on_own_thread([shared = shared_, look, folder, take] {
            auto found = look(folder);
            found.take = take;
            shared->found(folder, std::move(found));
        });
    });
}

void KnownFolders::take(const FolderResolver& folders) {
    // Same numbering as begin_take, so a later begin_take still outranks this take's results.
    const std::uint64_t take = shared_->begin();
    for_each_folder([&](BaseFolder folder) {
        auto found = look_at_folder(folders, folder);
        found.take = take;
        shared_->found(folder, std::move(found));
    });
}

} // namespace tolvarin
