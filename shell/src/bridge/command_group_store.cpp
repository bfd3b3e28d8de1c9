/*
 * Holds the registered groups as shared pointers to const groups, guarded by a shared mutex. Only
 * add takes the lock exclusively; every lookup shares it. find and all hand out shared pointers,
 * so a group stays alive after the lock is released, and groups cannot be changed once stored.
 * end_all and page_left_all run steps over a copy of the list taken under the lock, not under the
 * lock itself.
 */
#include "bridge/command_group_store.h"

#include <algorithm>
#include <mutex>

namespace tolvarin {

bool CommandGroupStore::add(CommandGroup group) {
    std::unique_lock lock(mutex_);
    // A linear search over all groups, done under the exclusive lock so two adds of one name
    // cannot both pass.
    const bool taken =
        std::ranges::any_of(groups_, [&](const auto& known) { return known->name() == group.name(); });
    if (taken) {
        return false;
    }
    groups_.push_back(std::make_shared<const CommandGroup>(std::move(group)));
    return true;
}

std::shared_ptr<const CommandGroup> CommandGroupStore::find(std::string_view name) const {
    std::shared_lock lock(mutex_);
    const auto found =
        std::ranges::find_if(groups_, [&](const auto& group) { return group->name() == name; });
    // Nothing when no group has that name; the dispatcher then refuses the call as plugin not
    // found.
    return found == groups_.end() ? nullptr : *found;
}

std::vector<std::string> CommandGroupStore::group_names() const {
    std::shared_lock lock(mutex_);
    std::vector<std::string> names;
    for (const auto& group : groups_) {
        names.push_back(group->name());
    }
    return names;
}

std::vector<std::string> CommandGroupStore::page_scripts() const {
    std::shared_lock lock(mutex_);
    std::vector<std::string> scripts;
    for (const auto& group : groups_) {
        if (group->page_script()) {
            scripts.push_back(*group->page_script());
        }
    }
    return scripts;
}

std::vector<std::shared_ptr<const CommandGroup>> CommandGroupStore::all() const {
    std::shared_lock lock(mutex_);
    return groups_;
}

void CommandGroupStore::end_all() const {
    // all() copies the list and releases the lock before any step runs, so a step that calls find
    // does not lock the mutex again on this thread.
    for (const auto& group : all()) {
        group->end();
    }
}

void CommandGroupStore::page_left_all(const std::string& webview) const {
    for (const auto& group : all()) {
        group->page_left(webview);
    }
}

} // namespace tolvarin
