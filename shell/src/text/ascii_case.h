#pragma once

#include <string>
#include <string_view>

namespace tolvarin {

// The shell compares and folds the ASCII letters of header names, schemes, key names and file suffixes the
// same way whatever locale the process runs under: GTK sets the user's locale at start, and the C library's
// character classes and case mapping follow it (a Turkish locale lowers "I" to a dotless i; a single-byte
// locale counts bytes above 127 as letters).

// `c` with an ASCII capital made small; every other byte as it is.
constexpr char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr bool is_ascii_alpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr bool is_ascii_alnum(char c) {
    return is_ascii_alpha(c) || (c >= '0' && c <= '9');
}

// `text` with its ASCII capitals made small, every other byte as it is.
std::string ascii_lowercase(std::string_view text);

// Whether `a` and `b` are the same text once their ASCII capitals are made small.
bool ascii_equal_ignoring_case(std::string_view a, std::string_view b);

// Whether `text` begins with `prefix` once the ASCII capitals of both are made small.
bool ascii_starts_with_ignoring_case(std::string_view text, std::string_view prefix);

} // namespace tolvarin
