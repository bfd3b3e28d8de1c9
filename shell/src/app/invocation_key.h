#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>

namespace tolvarin {

// Z85 (ZeroMQ RFC 32): every 4 bytes, read as a big-endian number, become 5 base-85 digits, most significant
// first. The input length must be a multiple of 4; anything else is refused.
std::expected<std::string, std::string> z85_encode(std::span<const std::uint8_t> bytes);

// This launch's key that every command call from a page must carry: 16 bytes of the kernel's random source
// in Z85, 20 characters. Never stored. The error names the failed system call.
std::expected<std::string, std::string> make_invocation_key();

} // namespace tolvarin
