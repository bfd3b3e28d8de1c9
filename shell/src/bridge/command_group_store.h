#pragma once

#include "bridge/command_group.h"

#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tolvarin {

// The registered command groups in registration order. Groups are added during start-up and looked up for
// every call, possibly from several threads; a lookup holds the lock only while it searches.
class CommandGroupStore {
  public:
    // False, and nothing changes, when a group of that name is registered already.
    bool add(CommandGroup group);

    std::shared_ptr<const CommandGroup> find(std::string_view name) const;

    // The names of the registered groups, in registration order.
    std::vector<std::string> group_names() const;

    // The page scripts of the groups that have one, in registration order.
    std::vector<std::string> page_scripts() const;

    // The program ends: runs every group's end steps, in registration order, without holding the lock.
    void end_all() const;

    // The page shown in web view `webview` is gone: runs every group's page-left steps, in registration
    // order.
    void page_left_all(const std::string& webview) const;

  private:
    // A copy, so that steps run without the lock.
    std::vector<std::shared_ptr<const CommandGroup>> all() const;

    mutable std::shared_mutex mutex_;
    std::vector<std::shared_ptr<const CommandGroup>> groups_;
};

} // namespace tolvarin
