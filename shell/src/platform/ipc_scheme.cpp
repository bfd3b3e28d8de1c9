#include "bridge/body_parts.h"
#include "bridge/bridge_protocol.h"
#include "bridge/call_reading.h"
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

// A body the web view could not hand over reaches the page as a refusal with the reason.
SchemeAnswer unreadable_body_answer(const UriSchemeRequest& request) {
    return request.body_too_large ? oversized_call_answer()
                                  : scheme_answer(std::unexpected(request.body_error.value_or("")));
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
SchemeRequest call_request(UriSchemeRequest request, const std::string& label) {
    return SchemeRequest{
        .method = std::move(request.method),
        .uri = std::move(request.uri),
        .headers = std::move(request.headers),
        .body = std::move(request.body),
        .page_address = std::move(request.page_uri),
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
    return UriScheme{
        .name = std::string(bridge_scheme),
        .max_body_bytes = max_call_body_bytes,
        .expected_body_bytes = expected_part_bytes,
        // A part is read only when it could be kept: a page may name any offset and length, and each part
        // read costs a buffer of a part's size.
        .reads_body =
            [parts, window_label](const UriSchemeRequest& request) {
                if (!expected_part_bytes(request.headers)) {
                    return true;
                }
                UriSchemeRequest headers_only{.uri = request.uri,
                                              .method = request.method,
                                              .headers = request.headers,
                                              .page_uri = request.page_uri,
                                              .body = {},
                                              .body_error = std::nullopt,
                                              .body_too_large = false};
                const auto read = parse_scheme_request(call_request(std::move(headers_only), window_label));
                const auto* call = std::get_if<CommandCall>(&read);
                return call == nullptr || parts->may_keep(*call);
            },
        .on_page_left = [parts] { parts->drop_all(); },
        .handler =
            [&bridge, parts, label = window_label](UriSchemeRequest request, SchemeResponder respond) {
                if (request.body_error) {
                    respond(to_uri_answer(unreadable_body_answer(request)));
                    return;
                }
                read_scheme_call(
                    call_request(std::move(request), label), {run_in_background, post_to_main_thread},
                    [&bridge, parts,
                     respond = std::move(respond)](std::variant<CommandCall, SchemeAnswer> read) {
                        if (auto* call = std::get_if<CommandCall>(&read)) {
                            const bool none_kept = parts->kept_bytes() == 0;
                            read = parts->take(std::move(*call), BodyParts::Clock::now());
                            if (none_kept && parts->kept_bytes() > 0) {
                                drop_idle_parts_later(parts);
                            }
                        }
                        if (auto* answer = std::get_if<SchemeAnswer>(&read)) {
                            respond(to_uri_answer(std::move(*answer)));
                            return;
                        }
                        dispatch_command_call(bridge.targets, std::move(std::get<CommandCall>(read)),
                                              [respond](CommandResult result) {
                                                  respond(to_uri_answer(scheme_answer(result)));
                                              });
                    });
            },
    };
}

} // namespace tolvarin
