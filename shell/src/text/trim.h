#pragma once

#include <string_view>

namespace tolvarin {

// `text` without the characters of `blanks` at either end.
std::string_view trim(std::string_view text, std::string_view blanks);

} // namespace tolvarin
