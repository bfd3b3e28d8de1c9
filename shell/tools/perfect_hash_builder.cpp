/*
 * Builds a hash-and-displace table for a fixed set of distinct strings. build_perfect_hash draws
 * hash keys from a fixed-seed sequence and hands each to try_hash_key. That function splits the
 * keys into buckets of about five, then places the fullest buckets first, searching displacement
 * pairs until every member lands in a free slot. A hash key is kept only when every bucket is
 * placed; otherwise the next one is tried, up to 256 times.
 */
#include "perfect_hash_builder.h"

#include "assets/sip_hash.h"

#include <algorithm>
#include <numeric>
#include <set>
#include <string_view>

namespace tolvarin {

namespace {

// Keys per bucket on average; five keeps the displacement search short and the table small.
constexpr std::size_t keys_per_bucket = 5;
constexpr int attempts = 256;

// Three 32-bit pieces of a key's 128-bit SipHash: bucket picks the bucket, while f1 and f2 feed
// the slot formula.
struct KeyHash {
    std::uint32_t bucket;
    std::uint32_t f1;
    std::uint32_t f2;
};

// Advances state and returns a mixed form of it, so each call yields the next hash key of one
// fixed sequence.
std::uint64_t next_seed(std::uint64_t& state) {
    state += 0x9e3779b97f4a7c15ULL;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

std::optional<PerfectHash> try_hash_key(std::span<const std::string> keys, std::uint64_t hash_key) {
    const std::size_t n = keys.size();
    // Rounds up: 12 keys give 3 buckets, and 1 key gives 1.
    const std::size_t bucket_count = (n + keys_per_bucket - 1) / keys_per_bucket;

    std::vector<KeyHash> hashes;
    hashes.reserve(n);
    std::vector<std::vector<std::size_t>> buckets(bucket_count);
    for (std::size_t i = 0; i < n; ++i) {
        const SipHash128 hash = sip_hash_1_3_128(0, hash_key, keys[i]);
        const KeyHash key_hash{static_cast<std::uint32_t>(hash.low >> 32),
                               static_cast<std::uint32_t>(hash.low), static_cast<std::uint32_t>(hash.high)};
        hashes.push_back(key_hash);
        buckets[key_hash.bucket % bucket_count].push_back(i);
    }

    // The fullest buckets are placed first, while the table still has room for them.
    std::vector<std::size_t> order(bucket_count);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return buckets[a].size() > buckets[b].size(); });

    PerfectHash table;
    table.hash_key = hash_key;
    table.displacements.assign(bucket_count, {0, 0});
    table.slots.assign(n, 0);
    std::vector<bool> taken(n, false);
    // tried_in catches two members of one bucket landing on the same slot. Raising trial clears
    // every mark without touching the vector.
    std::vector<std::uint64_t> tried_in(n, 0);
    std::uint64_t trial = 0;
    std::vector<std::uint32_t> trial_slots;

    for (const std::size_t bucket : order) {
        const std::vector<std::size_t>& members = buckets[bucket];
        // An empty bucket needs no search and keeps {0, 0}.
        bool placed = members.empty();
        for (std::uint32_t d1 = 0; d1 < n && !placed; ++d1) {
            for (std::uint32_t d2 = 0; d2 < n && !placed; ++d2) {
                ++trial;
                trial_slots.clear();
                bool fits = true;
                for (const std::size_t member : members) {
                    const KeyHash& h = hashes[member];
                    // The same arithmetic as the run-time lookup: a 32-bit sum that wraps, then the table
                    // size.
                    const std::uint32_t mixed = d2 + h.f1 * d1 + h.f2;
                    // With n = 7, d1 = 2, d2 = 3, f1 = 10 and f2 = 4, mixed is 27 and the slot is
                    // 6.
                    const auto slot = static_cast<std::uint32_t>(mixed % n);
                    if (taken[slot] || tried_in[slot] == trial) {
                        fits = false;
                        break;
                    }
                    tried_in[slot] = trial;
                    trial_slots.push_back(slot);
                }
                if (!fits) {
                    continue;
                }
                // Slots are claimed only once the whole bucket fits, so a failed trial leaves
                // taken unchanged.
                for (std::size_t i = 0; i < members.size(); ++i) {
                    taken[trial_slots[i]] = true;
                    table.slots[members[i]] = trial_slots[i];
                }
                table.displacements[bucket] = {d1, d2};
                placed = true;
            }
        }
        // One bucket with no fitting pair among the n * n tried rejects this hash key.
        if (!placed) {
            return std::nullopt;
        }
    }
    return table;
}

} // namespace

std::optional<PerfectHash> build_perfect_hash(std::span<const std::string> keys) {
    // Equal keys get equal hashes and therefore the same slot for every displacement, so no search
    // could separate them.
    if (std::set<std::string_view>(keys.begin(), keys.end()).size() != keys.size()) {
        return std::nullopt;
    }
    if (keys.empty()) {
        return PerfectHash{};
    }
    // A fixed starting state makes one key set always yield the same table.
    std::uint64_t seed_state = 0x746f6c766172696eULL;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (auto table = try_hash_key(keys, next_seed(seed_state))) {
            return table;
        }
    }
    return std::nullopt;
}

} // namespace tolvarin
