#pragma once

#include "bridge/command_call.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <random>

namespace tolvarin {

// Second-form answers too large for the answer script, kept until the page fetches them. Each is handed out
// once. Safe to use from several threads.
class ChannelStore {
  public:
    // Stores the answer under a fresh id that no stored answer has.
    std::uint32_t put(CommandAnswer answer);
    // The answer stored under the id, which is then forgotten; nothing when there is none.
    std::optional<CommandAnswer> take(std::uint32_t id);

  private:
    std::mutex mutex_;
    std::map<std::uint32_t, CommandAnswer> answers_;
    std::mt19937 random_{std::random_device{}()};
};

} // namespace tolvarin
