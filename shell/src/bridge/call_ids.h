#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tolvarin {

// A call's callback or error id as a page writes it: the decimal text of an unsigned 32-bit number, digits
// only.
std::optional<std::uint32_t> decimal_call_id(std::string_view text);

} // namespace tolvarin
