/*
 * Wraps immediate commands into handlers that answer either on the receiving thread or through a
 * task runner, and holds one group's handlers, body sink openers, body admissions, end steps and
 * page-left steps. The three maps use a transparent comparator, so lookups by string_view need no
 * string copy. find_named returns a pointer into a map, which stays valid until that entry is
 * replaced. Adding under a name already present replaces the earlier entry, while steps accumulate
 * and run in the order added.
 */
#include "bridge/command_group.h"

#include "bridge/page_echo.h"

#include <exception>
#include <memory>

namespace tolvarin {
namespace {

// A worker thread has no one above it to catch what a command throws: uncaught, it would end the program.
CommandResult run_guarded(const ImmediateCommand& command, const CommandCall& call) {
    // The result comes back as a value, so the task that called this always answers, even when the
    // command throws.
    try {
        return command(call);
    } catch (const std::exception& error) {
        // The exception's text goes through echo_text before it reaches the page, like any other
        // refusal text.
        return std::unexpected(echo_text(error.what()));
    } catch (...) {
        return std::unexpected(unknown_failure(call.key));
    }
}

// What `map` holds under `name`, or nullptr.
template <typename Value>
const Value* find_named(const std::map<std::string, Value, std::less<>>& map, std::string_view name) {
    const auto found = map.find(name);
    return found == map.end() ? nullptr : &found->second;
}

} // namespace

CommandHandler answer_now(ImmediateCommand command) {
    // Nothing is caught here: a throw from the command reaches whoever invoked the handler, and
    // respond is then never called.
    return [command = std::move(command)](CommandCall call, Responder respond) { respond(command(call)); };
}

CommandHandler answer_in_background(TaskRunner runner, ImmediateCommand command) {
    // Held by shared pointer so each queued task copies a pointer instead of the whole function
    // object, and the command outlives the handler while tasks are pending.
    auto shared = std::make_shared<const ImmediateCommand>(std::move(command));
    return [runner = std::move(runner), shared](CommandCall call, Responder respond) {
        // The call and responder are moved into the task, which owns them after the handler has
        // already returned.
        runner([shared, call = std::move(call), respond = std::move(respond)]() {
            respond(run_guarded(*shared, call));
        });
    };
}

std::string unknown_failure(std::string_view command_key) {
    return "the command " + echo_text(command_key) + " failed with an unknown error";
}

CommandGroup::CommandGroup(std::string name, std::optional<std::string> page_script)
    : name_(std::move(name)), page_script_(std::move(page_script)) {}

CommandGroup& CommandGroup::add(std::string command, CommandHandler handler) {
    // A second add under the same name replaces the first handler and returns no sign of it.
    commands_.insert_or_assign(std::move(command), std::move(handler));
    return *this;
}

CommandGroup& CommandGroup::add_body_sink(std::string command, BodySinkOpener opener) {
    sinks_.insert_or_assign(std::move(command), std::move(opener));
    return *this;
}

const BodySinkOpener* CommandGroup::find_body_sink(std::string_view command) const {
    return find_named(sinks_, command);
}

CommandGroup& CommandGroup::add_body_admission(std::string command, BodyAdmission admission) {
    admissions_.insert_or_assign(std::move(command), std::move(admission));
    return *this;
}

const BodyAdmission* CommandGroup::find_body_admission(std::string_view command) const {
    return find_named(admissions_, command);
}

const CommandHandler* CommandGroup::find(std::string_view command) const {
    return find_named(commands_, command);
}

CommandGroup& CommandGroup::add_end_step(std::function<void()> step) {
    end_steps_.push_back(std::move(step));
    return *this;
}

void CommandGroup::end() const {
    for (const auto& step : end_steps_) {
        step();
    }
}

CommandGroup& CommandGroup::add_page_left_step(std::function<void(const std::string& webview)> step) {
    page_left_steps_.push_back(std::move(step));
    return *this;
}

void CommandGroup::page_left(const std::string& webview) const {
    for (const auto& step : page_left_steps_) {
        step(webview);
    }
}

std::vector<std::string> CommandGroup::command_names() const {
    std::vector<std::string> names;
    // The map is ordered by name, so the list comes out sorted, e.g. "read" before "write".
    for (const auto& [name, handler] : commands_) {
        names.push_back(name);
    }
    return names;
}

} // namespace tolvarin
