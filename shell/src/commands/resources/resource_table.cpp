/*
 * Hands out and removes resource ids under the table's mutex.
 */
#include "commands/resources/resource_table.h"

namespace tolvarin {

std::uint32_t ResourceTable::add(Resource resource) {
    std::lock_guard lock(mutex_);
    // Pre-increment makes the first id 1, so 0 never names a resource. A menu is stamped with its
    // id before it enters the map.
    const std::uint32_t rid = ++last_rid_;
    if (auto* menu = std::get_if<std::shared_ptr<MenuNode>>(&resource)) {
        (*menu)->rid = rid;
    }
    resources_.emplace(rid, std::move(resource));
    return rid;
}

bool ResourceTable::close(std::uint32_t rid) {
    std::lock_guard lock(mutex_);
    return resources_.erase(rid) > 0;
}

} // namespace tolvarin
