#pragma once

#include "acl/access_list.h"
#include "bridge/command_call.h"
#include "bridge/command_group_store.h"

#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <string_view>

namespace tolvarin {

// The application's own command handler: answers through the responder and returns true when it knows the
// call's command, returns false (answering nothing) otherwise.
using ApplicationCommandHandler = std::function<bool(const CommandCall&, const Responder&)>;

// What the dispatcher consults; all of it lives in the application's shared state for the whole run.
struct DispatchTargets {
    std::string_view invocation_key;
    const ResolvedAccessList& access_list;
    const CommandGroupStore& groups;
    const ApplicationCommandHandler& application_commands;
    std::ostream& error_stream = std::cerr;
};

// Whether a call's invocation key is the launch's, compared in time independent of where the two differ, so
// the key cannot be guessed byte by byte.
bool same_key(std::string_view expected, std::string_view received);

// Checks one call and routes it: invocation key, access, command group, command. A call with the wrong
// invocation key is dropped with one line on the error stream and never answered; every other call is
// answered exactly once through `respond` (refusals as texts), now or, for commands that run elsewhere,
// later. A call whose origin could not be established is refused as not allowed, whatever its command. A
// command that throws is answered with the exception's text.
void dispatch_command_call(const DispatchTargets& targets, CommandCall call, Responder respond);

// Whether the body of a call may be read, judged from the rest of the call before a byte of it is: only once
// the call has the launch's key, a page, the grant its command needs and its command's body admission (a file
// write's scope). A call whose body may not be read ends without it. The error tells how: the text its
// command's admission refuses it with, or nothing for a call that dispatch_command_call ends by its key, page
// or grant alone (dropped, or refused as not allowed), which is dispatched as it is.
std::expected<void, std::optional<std::string>> admit_call_body(const DispatchTargets& targets,
                                                                const CommandCall& call);

// Whether admit_call_body lets the body through: the parts of a large raw body are kept only then; otherwise
// the call is dispatched at once and refused or dropped.
bool admits_call_body(const DispatchTargets& targets, const CommandCall& call);

// A sink for the large raw body of `call` (its first part), from the command's group, when the call would
// pass every check of dispatch_command_call and its command takes bodies so. Nothing otherwise: the parts are
// then kept, and the call is dispatched, refused or dropped as usual once they are all in.
std::shared_ptr<BodySink> open_body_sink(const DispatchTargets& targets, const CommandCall& call,
                                         std::uint64_t length);

} // namespace tolvarin
