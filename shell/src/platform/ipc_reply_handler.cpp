/*
 * Builds the reply handler through which a page posts a call as a list of texts and awaits its
 * answer. The texts are read into a CommandCall, with the page's committed address and the window
 * label as its sender, and the reading work is shared between a background worker and the main
 * thread. A call that cannot be read is answered at once; one that reads goes to the bridge's
 * targets, and its result becomes the reply text. The bridge is held by reference in both lambdas,
 * so it must outlive the handler.
 */
#include "bridge/bridge_protocol.h"
#include "bridge/call_reading.h"
#include "bridge/invoke_message.h"
#include "platform/background_work.h"
#include "platform/command_bridge.h"
#include "platform/event_loop.h"

#include <utility>

namespace tolvarin {

// The one label names both the window and the webview of every call's sender.
ScriptReplyHandler make_ipc_reply_handler(const CommandBridge& bridge, std::string window_label) {
    return ScriptReplyHandler{
        .name = std::string(reply_message_handler),
        .on_message =
            [&bridge, label = std::move(window_label)](std::vector<std::string> texts, std::string page_uri,
                                                       MessageReply reply) {
                read_invoke_call(
                    std::move(texts), MessageSender{std::move(page_uri), label, label},
                    {run_in_background, post_to_main_thread},
                    [&bridge, reply = std::move(reply)](std::expected<CommandCall, std::string> call) {
                        if (!call) {
                            // The page is told why its call was refused: the reason follows
                            // reply_error in the same text.
                            reply(reply_error + call.error());
                            return;
                        }
                        // A call with a wrong invocation key is never answered: its reply goes unused and the
                        // page's promise resolves with undefined, which the page leaves unsettled.
                        dispatch_command_call(bridge.targets, std::move(*call),
                                              [&bridge, reply](CommandResult result) {
                                                  // The reply copy is kept until the dispatcher
                                                  // reports a result, so the page's promise stays open
                                                  // while the command runs.
                                                  reply(invoke_reply(std::move(result), bridge.channel));
                                              });
                    },
                    bridge.targets.invocation_key);
            },
    };
}

} // namespace tolvarin
