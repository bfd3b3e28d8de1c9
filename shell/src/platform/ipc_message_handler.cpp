#include "bridge/bridge_protocol.h"
#include "bridge/posted_message.h"
#include "platform/command_bridge.h"
#include "platform/event_loop.h"

#include <iostream>
#include <nlohmann/json.hpp>
#include <utility>

namespace tolvarin {
namespace {

// The page posts its call as one JSON text, which the web view hands over as a JSON string value; a page
// that posts the object itself is read the same way.
std::string posted_call_text(std::string value_json) {
    if (value_json.starts_with('"')) {
        const auto value = nlohmann::json::parse(value_json, nullptr, false);
        if (value.is_string()) {
            return value.get<std::string>();
        }
    }
    return value_json;
}

} // namespace

ScriptMessageHandler make_ipc_message_handler(const CommandBridge& bridge, std::string window_label) {
    return ScriptMessageHandler{
        .name = std::string(script_message_handler),
        .on_message =
            [&bridge, label = std::move(window_label)](std::string value_json, std::string page_uri) {
                auto call = parse_posted_message(posted_call_text(std::move(value_json)),
                                                 MessageSender{std::move(page_uri), label, label});
                if (!call) {
                    // Without readable ids there is no callback to answer through.
                    std::cerr << "dropped a message posted to the command bridge: " << call.error() << "\n";
                    return;
                }
                CommandCall answer_to;
                answer_to.key = call->key;
                answer_to.callback_id = call->callback_id;
                answer_to.error_id = call->error_id;
                dispatch_command_call(
                    bridge.targets, std::move(*call),
                    [&bridge, label, answer_to = std::move(answer_to)](CommandResult result) {
                        std::string script =
                            posted_answer_script(answer_to, std::move(result), bridge.channel);
                        if (is_main_thread()) {
                            bridge.windows.evaluate_script(label, std::move(script));
                            return;
                        }
                        post_to_main_thread([&bridge, label, script = std::move(script)]() mutable {
                            bridge.windows.evaluate_script(label, std::move(script));
                        });
                    });
            },
    };
}

} // namespace tolvarin
