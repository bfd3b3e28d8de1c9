#include "commands/application_command.h"

namespace tolvarin {

bool handle_application_command(const CommandCall& call, const Responder& respond) {
    if (call.key != "greet") {
        return false;
    }
    const auto name = string_arg(call, "greet", "name");
    if (!name) {
        respond(std::unexpected(name.error()));
        return true;
    }
    respond(nlohmann::json("Hello, " + *name + "! You have been greeted from the native side of the shell."));
    return true;
}

} // namespace tolvarin
