/*
 * Implements ASCII-only case folding and comparison on ascii_lower, leaving every byte outside A
 * to Z as it is.
 */
#include "text/ascii_case.h"

#include <algorithm>

namespace tolvarin {

std::string ascii_lowercase(std::string_view text) {
    std::string result(text);
    std::ranges::transform(result, result.begin(), ascii_lower);
    return result;
}

bool ascii_equal_ignoring_case(std::string_view a, std::string_view b) {
    // std::ranges::equal is false for texts of different lengths before any byte is compared.
    return std::ranges::equal(a, b, [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

bool ascii_starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
    // The size check makes a text shorter than the prefix false at once, so substr is only called
    // with a full-length prefix.
    return text.size() >= prefix.size() && ascii_equal_ignoring_case(text.substr(0, prefix.size()), prefix);
}

} // namespace tolvarin
