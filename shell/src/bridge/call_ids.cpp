/*
 * Turns the decimal id text a page sends into a 32-bit number, refusing empty text, any non-digit
 * and any value too large.
 */
#include "bridge/call_ids.h"

#include <algorithm>
#include <charconv>

namespace tolvarin {

std::optional<std::uint32_t> decimal_call_id(std::string_view text) {
    if (text.empty() || !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars reports result_out_of_range past 4294967295, so "4294967296" gives nothing rather
    // than wrapping.
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace tolvarin
