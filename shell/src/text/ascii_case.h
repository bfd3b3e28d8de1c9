#pragma once

#include <string>
#include <string_view>

namespace tolvarin {

// `text` with its ASCII capitals made small, every other byte as it is: how header names, schemes and key
// names are compared.
std::string ascii_lowercase(std::string_view text);

} // namespace tolvarin
