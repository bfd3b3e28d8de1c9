#include "commands/app/app_group.h"

#include "commands/unsupported_command.h"

namespace tolvarin {
namespace {

CommandHandler constant(nlohmann::json value) {
    return answer_now([value = std::move(value)](const CommandCall&) -> CommandResult { return value; });
}

} // namespace

CommandGroup make_app_group(AppIdentity identity) {
    CommandGroup group("app");
    group.add("name", constant(identity.name));
    group.add("version", constant(identity.version));
    group.add("identifier", constant(identity.identifier));
    group.add("shell_version", constant(identity.shell_version));
    // The program runs as built, not from an installer package whose kind it could name.
    group.add("bundle_type", constant(nullptr));
    // No command lets a page open a window, so a page must not plan on a second one.
    group.add("supports_multiple_windows", constant(false));
    group.add("register_listener", unsupported_command("the shell raises no application events"));
    group.add("remove_listener", unsupported_command("the shell raises no application events"));
    return group;
}

} // namespace tolvarin
