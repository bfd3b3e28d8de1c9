#pragma once

#include <cstdint>
#include <string_view>

namespace tolvarin {

struct SipHash128 {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
};

// SipHash-1-3 with the 128-bit output. The build-time table generator and the run-time lookup must agree on
// every bit of it, so both use this one definition.
SipHash128 sip_hash_1_3_128(std::uint64_t key0, std::uint64_t key1, std::string_view bytes) noexcept;

} // namespace tolvarin
