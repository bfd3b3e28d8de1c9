#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tolvarin {

// Length of the longest prefix of `bytes` that is well-formed UTF-8.
std::size_t valid_utf8_prefix(std::string_view bytes) noexcept;

// `bytes` as UTF-8 text: every maximal ill-formed subsequence becomes one U+FFFD, the way browsers decode.
std::string to_utf8_lossy(std::string_view bytes);

} // namespace tolvarin
