#pragma once

#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace tolvarin {

// The names that unfinished writes keep their new bytes under, beside their targets, on file systems
// without unnamed files. The process ends without tearing anything down, so the program's end takes these
// names away itself: however far a write has come, the end leaves its target as it was and nothing beside.
// Names are made, moved and removed only under a hold, and the end waits only for a step under way, never for
// a write.
class PendingNames {
  public:
    // Keeps the end out while it lives. What it records, the end removes.
    class Hold {
      public:
        // A name in `folder` (held open for as long as the name is recorded) that the end must remove.
        void add(int folder, const std::string& name) { owner_->names_.emplace(folder, name); }
        // A name that is gone, or that has become the target's.
        void drop(int folder, const std::string& name) { owner_->names_.erase({folder, name}); }

      private:
        friend class PendingNames;
        explicit Hold(PendingNames& owner) : owner_(&owner), lock_(owner.mutex_) {}
        PendingNames* owner_;
        std::unique_lock<std::mutex> lock_;
    };

    // A hold; nothing once the end has begun: no name may then be made or moved.
    std::optional<Hold> hold();

    // The program's end: removes every recorded name and refuses every later hold.
    void end();

  private:
    std::mutex mutex_;
    bool ended_ = false;
    std::set<std::pair<int, std::string>> names_;
};

} // namespace tolvarin
