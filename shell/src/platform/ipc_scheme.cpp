#include "bridge/body_parts.h"
#include "bridge/bridge_protocol.h"
#include "bridge/call_reading.h"
#include "bridge/scheme_gate.h"
#include "bridge/scheme_request.h"
#include "platform/background_work.h"
#include "platform/command_bridge.h"
#include "platform/event_loop.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <utility>

namespace tolvarin {
namespace {

UriSchemeAnswer to_uri_answer(SchemeAnswer answer) {
    return UriSchemeAnswer{answer.status, std::move(answer.headers), std::move(answer.body)};
}

// Forgets each call that a page left unfinished (it was reloaded, or it went) once it has waited idle_limit
// for its next part, for as long as any are kept.
void drop_idle_parts_later(std::shared_ptr<BodyParts> parts) {
    const auto next = parts->next_idle_drop();
    if (!next) {
        return;
    }
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - BodyParts::Clock::now());
    post_to_main_thread_after(std::max(wait, std::chrono::milliseconds(0)), [parts] {
        parts->drop_idle(BodyParts::Clock::now());
        drop_idle_parts_later(parts);
    });
}

// The request as a call, from everything but its body.
SchemeRequest call_head(const UriSchemeRequest& request, const std::string& label) {
    return SchemeRequest{
        .method = request.method,
        .uri = request.uri,
        .headers = request.headers,
        .body = {},
        .page_address = request.page_uri,
        .window_label = label,
        .webview_label = label,
    };
}

} // namespace

UriScheme make_ipc_scheme(const CommandBridge& bridge, std::string window_label) {
    auto parts = std::make_shared<BodyParts>(
        std::string(bridge.targets.invocation_key),
        [&bridge](const CommandCall& call, std::uint64_t length) {
            return open_body_sink(bridge.targets, call, length);
        },
        [&bridge](const CommandCall& call) { return admits_call_body(bridge.targets, call); });
    // Hands a call on to BodyParts and the dispatcher, and watches for the first parts kept.
    const auto dispatch = [&bridge, parts](std::variant<CommandCall, SchemeAnswer> read,
                                           std::shared_ptr<HeldBody> held, SchemeResponder respond) {
        const bool none_kept = parts->kept_bytes() == 0;
        dispatch_scheme_call(std::move(read), std::move(held), *parts, bridge.targets,
                             [respond = std::move(respond)](SchemeAnswer answer) {
                                 respond(to_uri_answer(std::move(answer)));
                             });
        if (none_kept && parts->kept_bytes() > 0) {
            drop_idle_parts_later(parts);
        }
    };
    return UriScheme{
        .name = std::string(bridge_scheme),
        .max_body_bytes = max_call_body_bytes,
        .expected_body_bytes = expected_part_bytes,
        // Every call is judged by its headers before a byte of its body is read: a body is read only for a
        // call that would be taken with it, counted against what bodies may hold at once; any other call
        // ends here without it.
        .reads_body = [&bridge, parts, dispatch,
                       window_label](const UriSchemeRequest& request,
                                     const SchemeResponder& respond) -> std::optional<BodyReading> {
            auto gate = gate_scheme_request(call_head(request, window_label), bridge.targets, *parts);
            if (auto* read = std::get_if<SchemeBodyRead>(&gate)) {
                return BodyReading{.max_bytes = read->max_bytes, .held = std::move(read->held)};
            }
            if (auto* answer = std::get_if<SchemeAnswer>(&gate)) {
                respond(to_uri_answer(std::move(*answer)));
            } else {
                dispatch(std::move(std::get<CommandCall>(gate)), nullptr, respond);
            }
            return std::nullopt;
        },
        // The page's unfinished bodies go, and what it asked of the command groups stops.
        .on_page_left =
            [&bridge, parts, window_label] {
                parts->drop_all();
                bridge.targets.groups.page_left_all(window_label);
            },
        .handler =
            [dispatch, label = window_label](UriSchemeRequest request, SchemeResponder respond) {
                auto held = request.body_reading ? std::move(request.body_reading->held) : nullptr;
                SchemeRequest call = call_head(request, label);
                if (request.body_error) {
                    respond(to_uri_answer(
                        unread_body_answer(call, request.body_too_large, std::move(*request.body_error))));
                    return;
                }
                call.body = std::move(request.body);
                read_scheme_call(std::move(call), {run_in_background, post_to_main_thread},
                                 [dispatch, held = std::move(held), respond = std::move(respond)](
                                     std::variant<CommandCall, SchemeAnswer> read) {
                                     dispatch(std::move(read), held, respond);
                                 });
            },
    };
}

} // namespace tolvarin
