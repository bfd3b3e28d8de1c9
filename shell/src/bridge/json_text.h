#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace tolvarin {

// Deepest nesting of arrays and objects accepted from a page. Writing a value back out recurses once per
// level, so an unbounded depth would let a page overflow the stack with a call like "[[[[...]]]]".
inline constexpr std::size_t max_json_depth = 512;

// Parses JSON text that came from a page, a call's body or one of its headers alike: no exceptions, and on
// failure a text naming the problem, quoting no more of the page's text than a refusal may.
std::expected<nlohmann::json, std::string> parse_page_json(std::string_view text);

// The value of a JSON integer that is not negative, whether it was read as signed or unsigned.
std::optional<std::uint64_t> unsigned_value(const nlohmann::json& value);

// JSON text of a value for a page; invalid UTF-8 in strings is replaced rather than refused.
std::string json_text(const nlohmann::json& value);

} // namespace tolvarin
