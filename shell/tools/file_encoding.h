#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tolvarin {

// One complete Brotli stream of `data` at the highest quality, with the smallest window that still covers
// the whole file (a larger one compresses no better and makes the decoder reserve more memory).
std::optional<std::vector<std::uint8_t>> brotli_compress(std::span<const std::uint8_t> data);

// The script's content-security-policy source: "'sha256-" + base64 of its SHA-256 digest + "'".
std::optional<std::string> script_hash(std::span<const std::uint8_t> data);

} // namespace tolvarin
