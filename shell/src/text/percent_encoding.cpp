/*
 * Two percent decoders built on escaped_byte, which reads the two hex digits after a "%". The
 * lenient one copies a "%" without two hex digits through unchanged, while the strict one returns
 * nothing for the whole text. Decoded bytes are never scanned again, so "%2541" becomes "%41".
 */
#include "text/percent_encoding.h"

namespace tolvarin {
namespace {

// Accepts both cases of hex digit; -1 marks any other character.
int hex_value(char c) noexcept {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The byte of the escape starting at `at` (a "%"), when two hex digits follow it.
std::optional<char> escaped_byte(std::string_view text, std::size_t at) noexcept {
    // Two characters must follow the "%": "%41" of size 3 at 0 passes, while "%4" at the end of
    // the text fails.
    if (at + 2 >= text.size()) {
        return std::nullopt;
    }
    const int high = hex_value(text[at + 1]);
    const int low = hex_value(text[at + 2]);
    if (high < 0 || low < 0) {
        return std::nullopt;
    }
    // For example, "%2F" gives 2 * 16 + 15 = 47, "/"; values above 127 become bytes that may not
    // be valid UTF-8.
    return static_cast<char>(high * 16 + low);
}

} // namespace

std::string percent_decode_lenient(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%') {
            if (const auto byte = escaped_byte(text, i)) {
                decoded += *byte;
                // Skips the two hex digits; the loop's increment then steps past the "%".
                i += 2;
                continue;
            }
        }
        // "100%" and "%zz" are copied as they are.
        decoded += text[i];
    }
    return decoded;
}

std::optional<std::string> percent_decode_strict(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded += text[i];
            continue;
        }
        const auto byte = escaped_byte(text, i);
        if (!byte) {
            // For example, "a%2" and "%g1" both make the whole text invalid.
            return std::nullopt;
        }
        decoded += *byte;
        i += 2;
    }
    return decoded;
}

} // namespace tolvarin
