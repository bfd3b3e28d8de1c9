/*
 * Checks the scheme syntax with the locale-independent ASCII classes.
 */
#include "text/uri_scheme.h"

#include "text/ascii_case.h"

#include <algorithm>

namespace tolvarin {

bool is_uri_scheme(std::string_view text) {
    // An empty text is false; "a+b.c-1" is true and "1a" is false, because the first character
    // must be a letter.
    return !text.empty() && is_ascii_alpha(text.front()) && std::ranges::all_of(text, [](char c) {
        return is_ascii_alnum(c) || c == '+' || c == '-' || c == '.';
    });
}

} // namespace tolvarin
