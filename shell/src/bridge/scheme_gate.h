#pragma once

#include "bridge/body_budget.h"
#include "bridge/body_parts.h"
#include "bridge/dispatch.h"
#include "bridge/scheme_request.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <variant>

namespace tolvarin {

// A body of a bridge scheme request to read.
struct SchemeBodyRead {
    // The most bytes read: a longer body is refused unread beyond that (unread_body_answer).
    std::size_t max_bytes = 0;
    // What the body holds, counted from its first byte read until its call ends; none for a part of a large
    // body, which BodyParts counts once it keeps it.
    std::shared_ptr<HeldBody> held;
};

// What a request of the bridge scheme gets before a byte of its body is read, judged from everything else
// (parse_scheme_head):
// - SchemeBodyRead: its body is read, once its call has the launch's key, a page, a grant and its command's
//   admission of the body (admit_call_body); a part of a large body, once it is raw bytes and BodyParts may
//   keep it. A JSON body is read up to max_message_call_bytes, raw bytes up to max_call_body_bytes.
// - SchemeAnswer: answered at once: a preflight, another method, a malformed call, or the refusal of its
//   command's admission.
// - CommandCall: its call without its body, for dispatch_scheme_call, which drops it (a wrong key) or has it
//   refused (no page, no grant, a part that cannot be kept or is not raw bytes) as it would be with its body.
using SchemeGate = std::variant<SchemeBodyRead, SchemeAnswer, CommandCall>;

SchemeGate gate_scheme_request(SchemeRequest head, const DispatchTargets& targets, const BodyParts& parts);

// The answer to a request whose body was to be read but was not read whole: longer than the limit for its
// content type (`too_large`), or not taken for `reason` (no room for it in the budget, a read that failed).
SchemeAnswer unread_body_answer(const SchemeRequest& head, bool too_large, std::string reason);

// Takes a call of the bridge scheme, read with its body or left by the gate without it, on to its answer:
// through BodyParts::take, then dispatch_command_call; an immediate answer goes out as it is. What the body
// holds (`held`) stays counted until the call ends: answered, or dropped unanswered.
void dispatch_scheme_call(std::variant<CommandCall, SchemeAnswer> read, std::shared_ptr<HeldBody> held,
                          BodyParts& parts, const DispatchTargets& targets,
                          std::function<void(SchemeAnswer)> respond);

} // namespace tolvarin
