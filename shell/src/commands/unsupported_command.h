#pragma once

#include "bridge/command_group.h"

#include <string_view>

namespace tolvarin {

// A granted command that has no meaning on this desktop: it answers every call with a text that names the
// call's command and says why, e.g. "activity_name is not available on this desktop: windows here belong to
// no activity".
CommandHandler unsupported_command(std::string_view reason);

} // namespace tolvarin
