#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace tolvarin {

// A hash-and-displace table for a fixed key set, as `EmbeddedFiles::find` reads it.
struct PerfectHash {
    std::uint64_t hash_key = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> displacements;
    std::vector<std::uint32_t> slots; // slots[i] is the slot of keys[i]; every slot is used once
};

// Finds a hash key and displacements that give every key its own slot. The search is seeded with a fixed
// value so that one key set always gives the same table. Nothing when the keys repeat or no table was found.
std::optional<PerfectHash> build_perfect_hash(std::span<const std::string> keys);

} // namespace tolvarin
