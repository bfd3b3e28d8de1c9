/*
 * Validates and decodes UTF-8. well_formed_length checks one sequence, narrowing the range allowed
 * for the first continuation byte by lead byte. valid_utf8_prefix walks whole sequences until the
 * first ill-formed one. to_utf8_lossy alternates between copying a valid run and writing one
 * U+FFFD for each maximal ill-formed subsequence.
 */
#include "text/utf8_text.h"

namespace tolvarin {

namespace {

constexpr std::string_view replacement_character = "\xEF\xBF\xBD";

// How many bytes the well-formed sequence starting at `at` takes, or 0 when it is ill-formed; `consumed`
// receives the length of its maximal ill-formed prefix (at least 1) in that case.
std::size_t well_formed_length(std::string_view bytes, std::size_t at, std::size_t& consumed) noexcept {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t continuation = 0;
    // The range allowed for the first continuation byte only; the loop resets it to 0x80 to 0xBF
    // for the bytes after.
    unsigned char lower = 0x80;
    unsigned char upper = 0xBF;
    // Leads 0xC0 and 0xC1 could only form overlong encodings, so they fall into the else branch
    // with 0x80 to 0xBF and 0xF5 and above.
    if (lead >= 0xC2 && lead <= 0xDF) {
        continuation = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        continuation = 2;
        // No overlong forms below U+0800, no UTF-16 surrogates.
        if (lead == 0xE0) {
            lower = 0xA0;
        } else if (lead == 0xED) {
            upper = 0x9F;
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        continuation = 3;
        // No overlong forms below U+10000, nothing above U+10FFFF.
        if (lead == 0xF0) {
            lower = 0x90;
        } else if (lead == 0xF4) {
            upper = 0x8F;
        }
    } else {
        consumed = 1;
        return 0;
    }
    std::size_t next = at + 1;
    for (std::size_t i = 0; i < continuation; ++i, ++next) {
        if (next >= bytes.size()) {
            // consumed counts the bytes checked so far: E2 82 at the end of the text gives 2, and
            // E0 80 gives 1, because 80 is below E0's lower bound of A0.
            consumed = next - at;
            return 0;
        }
        const auto byte = static_cast<unsigned char>(bytes[next]);
        if (byte < lower || byte > upper) {
            consumed = next - at;
            return 0;
        }
        lower = 0x80;
        upper = 0xBF;
    }
    return continuation + 1;
}

} // namespace

std::size_t valid_utf8_prefix(std::string_view bytes) noexcept {
    std::size_t at = 0;
    std::size_t consumed = 0;
    while (at < bytes.size()) {
        // ASCII bytes are passed over without calling well_formed_length.
        if (static_cast<unsigned char>(bytes[at]) < 0x80) {
            ++at;
            continue;
        }
        const std::size_t length = well_formed_length(bytes, at, consumed);
        if (length == 0) {
            break;
        }
        at += length;
    }
    // at stops at the first ill-formed sequence, so the result equals the whole size only for
    // fully valid text.
    return at;
}

std::string to_utf8_lossy(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    std::size_t at = 0;
    while (at < bytes.size()) {
        // Each pass copies the longest valid run from the current position.
        const std::size_t valid = valid_utf8_prefix(bytes.substr(at));
        text.append(bytes.substr(at, valid));
        at += valid;
        if (at < bytes.size()) {
            std::size_t consumed = 1;
            // Only consumed is needed here, and it is at least 1, so each pass advances: "a" then
            // E2 82 at the end of the text gives "a" followed by one U+FFFD.
            well_formed_length(bytes, at, consumed);
            text.append(replacement_character);
            at += consumed;
        }
    }
    return text;
}

} // namespace tolvarin
