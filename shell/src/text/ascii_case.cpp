#include "text/ascii_case.h"

#include <algorithm>

namespace tolvarin {

std::string ascii_lowercase(std::string_view text) {
    std::string result(text);
    std::ranges::transform(result, result.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return result;
}

} // namespace tolvarin
