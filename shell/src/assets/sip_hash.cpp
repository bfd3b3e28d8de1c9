/*
 * Computes the keyed 128-bit SipHash with one compression round per word and three finalisation
 * rounds. Input is read in 8-byte little-endian words, and the last word also carries the low byte
 * of the input length. The four-word state is threaded through compress for every word, then
 * through two finish_half calls in turn, one per output half.
 */
#include "assets/sip_hash.h"

#include <bit>
#include <cstring>

namespace tolvarin {

namespace {

struct SipState {
    std::uint64_t v0;
    std::uint64_t v1;
    std::uint64_t v2;
    std::uint64_t v3;

    void round() noexcept {
        v0 += v1;
        v1 = std::rotl(v1, 13);
        v1 ^= v0;
        v0 = std::rotl(v0, 32);
        v2 += v3;
        v3 = std::rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = std::rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = std::rotl(v1, 17);
        v1 ^= v2;
        v2 = std::rotl(v2, 32);
    }

    // The word is mixed into v3 before the round and into v0 after it.
    void compress(std::uint64_t word) noexcept {
        v3 ^= word;
        round();
        v0 ^= word;
    }

    // The state carries over between calls, so the low half must be finished before the high half.
    std::uint64_t finish_half(std::uint64_t marker_into_v2, std::uint64_t marker_into_v1) noexcept {
        v2 ^= marker_into_v2;
        v1 ^= marker_into_v1;
        round();
        round();
        round();
        return v0 ^ v1 ^ v2 ^ v3;
    }
};

// memcpy reads from any alignment; the swap on big-endian hosts gives the same words, and so the
// same hash, on every machine.
std::uint64_t read_le64(const char* p) noexcept {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if constexpr (std::endian::native == std::endian::big) {
        word = __builtin_bswap64(word);
    }
    return word;
}

} // namespace

SipHash128 sip_hash_1_3_128(std::uint64_t key0, std::uint64_t key1, std::string_view bytes) noexcept {
    SipState state{
        key0 ^ 0x736f6d6570736575ULL,
        key1 ^ 0x646f72616e646f6dULL ^ 0xeeULL,
        key0 ^ 0x6c7967656e657261ULL,
        key1 ^ 0x7465646279746573ULL,
    };

    const char* p = bytes.data();
    std::size_t left = bytes.size();
    // Only whole 8-byte words are compressed here; the remaining 0 to 7 bytes go into the final
    // word.
    for (; left >= 8; p += 8, left -= 8) {
        state.compress(read_le64(p));
    }
    // Only the length's low 8 bits survive in the top byte. An 11-byte input gives one full word,
    // then a final word with 11 in its top byte and the last 3 bytes in its lowest bytes.
    std::uint64_t last = static_cast<std::uint64_t>(bytes.size()) << 56;
    for (std::size_t i = 0; i < left; ++i) {
        last |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    }
    state.compress(last);

    SipHash128 hash;
    hash.low = state.finish_half(0xee, 0);
    hash.high = state.finish_half(0, 0xdd);
    return hash;
}

} // namespace tolvarin
