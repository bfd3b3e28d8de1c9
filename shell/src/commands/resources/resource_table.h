#pragma once

#include "commands/menu/menu_model.h"
#include "values/rgba_image.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <variant>

namespace tolvarin {

// Objects that pages create through commands (images, menus) and address by resource id until they close
// them. Ids count up from 1 and are never reused during the run. Safe to use from several threads.
class ResourceTable {
  public:
    using Resource = std::variant<std::shared_ptr<const RgbaImage>, std::shared_ptr<MenuNode>>;

    std::uint32_t add(Resource resource);
    // The resource under the id when it is of that type, else nullptr.
    template <typename T> std::shared_ptr<T> get(std::uint32_t rid) const {
        std::lock_guard lock(mutex_);
        const auto found = resources_.find(rid);
        if (found == resources_.end()) {
            return nullptr;
        }
        const auto* held = std::get_if<std::shared_ptr<T>>(&found->second);
        return held == nullptr ? nullptr : *held;
    }
    // False when no resource has the id.
    bool close(std::uint32_t rid);

  private:
    mutable std::mutex mutex_;
    std::map<std::uint32_t, Resource> resources_;
    std::uint32_t last_rid_ = 0;
};

} // namespace tolvarin
