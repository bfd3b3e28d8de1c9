/*
 * Trims any of a given set of characters from both ends of a view, returning a view into the same
 * text.
 */
#include "text/trim.h"

namespace tolvarin {

std::string_view trim(std::string_view text, std::string_view blanks) {
    const auto first = text.find_first_not_of(blanks);
    // An empty text, or one made only of blanks, gives an empty view.
    if (first == std::string_view::npos) {
        return {};
    }
    // For "  ab " with blank " ", first is 2 and the last non-blank is 3, so the length is 3 - 2 +
    // 1 = 2, giving "ab".
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

} // namespace tolvarin
