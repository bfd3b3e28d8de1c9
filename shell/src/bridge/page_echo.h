#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace tolvarin {

// How much of a page's own text or value a refusal quotes back. A page may send values of any size and
// depth; quoting them whole would copy them into the answer, and writing a nested value out walks it once
// per level. No real path, address or command key comes near this length.
inline constexpr std::size_t max_echo_bytes = 4096;

// A page's text as a refusal quotes it: whole up to max_echo_bytes, else cut there (never inside a UTF-8
// sequence) and ended with "…".
std::string echo_text(std::string_view text);

// A page's JSON value as a refusal quotes it: its JSON text, cut like echo_text, without writing out more of
// the value than is quoted.
std::string echo_json(const nlohmann::json& value);

} // namespace tolvarin
