/*
 * Produces the launch key. make_invocation_key fills 16 bytes from getrandom, and z85_encode turns
 * them into text 4 bytes at a time, giving 20 characters.
 */
#include "app/invocation_key.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <sys/random.h>

namespace tolvarin {
namespace {

constexpr std::string_view z85_alphabet =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
static_assert(z85_alphabet.size() == 85);

constexpr std::size_t key_bytes = 16;

} // namespace

std::expected<std::string, std::string> z85_encode(std::span<const std::uint8_t> bytes) {
    // An empty input passes and yields an empty string.
    if (bytes.size() % 4 != 0) {
        return std::unexpected("Z85 needs a multiple of 4 bytes, got " + std::to_string(bytes.size()));
    }
    std::string text;
    text.reserve(bytes.size() / 4 * 5);
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        std::uint32_t value = (std::uint32_t{bytes[i]} << 24) | (std::uint32_t{bytes[i + 1]} << 16) |
                              (std::uint32_t{bytes[i + 2]} << 8) | std::uint32_t{bytes[i + 3]};
        std::array<char, 5> digits{};
        // Digits are filled from the last one backwards. Value 86 (1*85 + 1) gives alphabet
        // indices 0, 0, 0, 1, 1. Five digits always suffice, because 85^5 is larger than 2^32 - 1.
        for (std::size_t d = digits.size(); d-- > 0;) {
            digits[d] = z85_alphabet[value % 85];
            value /= 85;
        }
        text.append(digits.data(), digits.size());
    }
    return text;
}

std::expected<std::string, std::string> make_invocation_key() {
    std::array<std::uint8_t, key_bytes> bytes{};
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        // getrandom can return fewer bytes than asked, so the loop keeps filling from the offset
        // already reached.
        const ssize_t got = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::unexpected(std::string("getrandom failed: ") + std::strerror(errno));
        }
        filled += static_cast<std::size_t>(got);
    }
    return z85_encode(bytes);
}

} // namespace tolvarin
