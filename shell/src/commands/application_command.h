#pragma once

#include "bridge/command_call.h"

namespace tolvarin {

// The application's own commands, called by their bare names. The one command, "greet" {name}, answers
// "Hello, " + name + "!" and a sentence saying where the greeting came from. Returns false, answering
// nothing, for any other name.
bool handle_application_command(const CommandCall& call, const Responder& respond);

} // namespace tolvarin
