/*
 * Builds the script message handler for the bridge's second form. Each posted JSON text is read
 * into a command call, with the page address and window label as its sender, and the reader is
 * given the background-work and main-thread posting functions. The call is then dispatched to the
 * bridge's targets. Its result becomes an answer script, with large answers parked in the channel
 * store, which runs in that window's page on the main thread.
 */
#include "bridge/bridge_protocol.h"
#include "bridge/call_reading.h"
#include "bridge/posted_message.h"
#include "platform/background_work.h"
#include "platform/command_bridge.h"
#include "platform/event_loop.h"

#include <iostream>
#include <utility>

namespace tolvarin {
namespace {

void dispatch_posted_call(const CommandBridge& bridge, const std::string& label,
                          std::expected<CommandCall, std::string> call) {
    if (!call) {
        // Without readable ids there is no callback to answer through.
        std::cerr << "dropped a message posted to the command bridge: " << call.error() << "\n";
        return;
    }
    // Only the key and ids are kept, because the call itself is moved into dispatch while the
    // answer still needs them.
    CommandCall answer_to;
    answer_to.key = call->key;
    answer_to.callback_id = call->callback_id;
    answer_to.error_id = call->error_id;
    dispatch_command_call(bridge.targets, std::move(*call),
                          [&bridge, label, answer_to = std::move(answer_to)](CommandResult result) {
                              std::string script =
                                  posted_answer_script(answer_to, std::move(result), bridge.channel);
                              // A result may arrive on any thread, but the web views belong to the
                              // main thread; an answer already there runs at once instead of
                              // waiting a loop turn.
                              if (is_main_thread()) {
                                  bridge.windows.evaluate_script(label, std::move(script));
                                  return;
                              }
                              post_to_main_thread([&bridge, label, script = std::move(script)]() mutable {
                                  bridge.windows.evaluate_script(label, std::move(script));
                              });
                          });
}

} // namespace

ScriptMessageHandler make_ipc_message_handler(const CommandBridge& bridge, std::string window_label) {
    return ScriptMessageHandler{
        .name = std::string(script_message_handler),
        .on_message =
            [&bridge, label = std::move(window_label)](std::string message, std::string page_uri) {
                read_posted_call(
                    std::move(message), MessageSender{std::move(page_uri), label, label},
                    {run_in_background, post_to_main_thread},
                    [&bridge, label](std::expected<CommandCall, std::string> call) {
                        dispatch_posted_call(bridge, label, std::move(call));
                    },
                    bridge.targets.invocation_key);
            },
    };
}

} // namespace tolvarin
