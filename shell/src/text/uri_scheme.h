#pragma once

#include <string_view>

namespace tolvarin {

// Whether `text` is an address's scheme: a letter, then letters, digits, "+", "-" or ".", all of them ASCII.
bool is_uri_scheme(std::string_view text);

} // namespace tolvarin
