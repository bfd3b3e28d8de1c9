/*
 * Makes a handler that always fails, taking the command name from the call, so one handler can be
 * registered under any name.
 */
#include "commands/unsupported_command.h"

#include <string>

namespace tolvarin {

CommandHandler unsupported_command(std::string_view reason) {
    // The reason is copied into the closure because the string_view need not outlive this call.
    return answer_now([reason = std::string(reason)](const CommandCall& call) -> CommandResult {
        return std::unexpected(std::string(command_name_of(call)) +
                               " is not available on this desktop: " + reason);
    });
}

} // namespace tolvarin
