#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolvarin {

// "%XX" becomes its byte; a "%" that does not start two hex digits stays as it is (how addresses are read).
std::string percent_decode_lenient(std::string_view text);

// "%XX" becomes its byte; a "%" that does not start two hex digits makes the whole text invalid.
std::optional<std::string> percent_decode_strict(std::string_view text);

} // namespace tolvarin
