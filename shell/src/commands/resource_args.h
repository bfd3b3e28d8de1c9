#pragma once

#include "bridge/command_call.h"

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace tolvarin {

// An unsigned 32-bit argument (resource ids, callback ids, sizes).
std::expected<std::uint32_t, std::string> u32_arg(const CommandCall& call, std::string_view command,
                                                  std::string_view argument);

// A list of byte values, integers from 0 to 255.
std::expected<Bytes, std::string> byte_list_arg(const CommandCall& call, std::string_view command,
                                                std::string_view argument);

} // namespace tolvarin
