/*
 * Answers the application's own command "greet" from its name argument. Any other key returns
 * false and leaves the call for other handlers.
 */
#include "commands/application_command.h"

#include "bridge/read_args.h"

namespace tolvarin {

bool handle_application_command(const CommandCall& call, const Responder& respond) {
    if (call.key != "greet") {
        return false;
    }
    struct Args {
        std::string name;
    };
    const auto args = read_args<Args>(call, arg("name", &Args::name));
    // Bad arguments are answered with read_args's error, and the call still counts as handled.
    if (!args) {
        respond(std::unexpected(args.error()));
        return true;
    }
    respond(nlohmann::json("Hello, " + args->name +
                           "! You have been greeted from the native side of the shell."));
    return true;
}

} // namespace tolvarin
