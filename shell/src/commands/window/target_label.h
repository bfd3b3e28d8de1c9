#pragma once

#include "bridge/command_call.h"

#include <expected>
#include <string>
#include <string_view>

namespace tolvarin {

// The label of the window or web view a call is about: its optional `label` argument, else `fallback` (the
// caller's own).
std::expected<std::string, std::string> target_label(const CommandCall& call, const std::string& fallback);

} // namespace tolvarin
