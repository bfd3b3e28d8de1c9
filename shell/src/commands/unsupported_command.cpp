#include "commands/unsupported_command.h"

#include <string>

namespace tolvarin {

CommandHandler unsupported_command(std::string_view command, std::string_view reason) {
    std::string text = std::string(command) + " is not available on this desktop: " + std::string(reason);
    return answer_now(
        [text = std::move(text)](const CommandCall&) -> CommandResult { return std::unexpected(text); });
}

} // namespace tolvarin
