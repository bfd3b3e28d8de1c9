#include "bridge/scheme_gate.h"

#include "bridge/call_reading.h"

#include <utility>

namespace tolvarin {

SchemeGate gate_scheme_request(SchemeRequest head, const DispatchTargets& targets, const BodyParts& parts) {
    auto parsed = parse_scheme_head(std::move(head));
    if (auto* answer = std::get_if<SchemeAnswer>(&parsed)) {
        return std::move(*answer);
    }
    CommandCall& call = std::get<CommandCall>(parsed);
    const bool raw = std::holds_alternative<Bytes>(call.payload);
    if (is_body_part(call)) {
        // A part that is not raw bytes is refused whatever its bytes; one that may not be kept is handed on.
        if (raw && parts.may_keep(call)) {
            return SchemeBodyRead{.max_bytes = max_call_body_bytes, .held = nullptr};
        }
        return std::move(call);
    }
    auto admitted = admit_call_body(targets, call);
    if (!admitted) {
        if (admitted.error()) {
            return scheme_answer(std::unexpected(std::move(*admitted.error())));
        }
        return std::move(call);
    }
    return SchemeBodyRead{.max_bytes = raw ? max_call_body_bytes : max_message_call_bytes,
                          .held = std::make_shared<HeldBody>(parts.budget(), *call.origin)};
}

SchemeAnswer unread_body_answer(const SchemeRequest& head, bool too_large, std::string reason) {
    if (too_large) {
        return has_json_body(head) ? oversized_json_answer() : oversized_call_answer();
    }
    return scheme_answer(std::unexpected(std::move(reason)));
}

void dispatch_scheme_call(std::variant<CommandCall, SchemeAnswer> read, std::shared_ptr<HeldBody> held,
                          BodyParts& parts, const DispatchTargets& targets,
                          std::function<void(SchemeAnswer)> respond) {
    if (auto* call = std::get_if<CommandCall>(&read)) {
        read = parts.take(std::move(*call), BodyParts::Clock::now());
    }
    if (auto* answer = std::get_if<SchemeAnswer>(&read)) {
        respond(std::move(*answer));
        return;
    }
    // The body stays counted for as long as its call can still be answered: the responder carries its count,
    // and a dropped call lets it go at once.
    dispatch_command_call(targets, std::move(std::get<CommandCall>(read)),
                          [held = std::move(held), respond = std::move(respond)](CommandResult result) {
                              respond(scheme_answer(result));
                          });
}

} // namespace tolvarin
