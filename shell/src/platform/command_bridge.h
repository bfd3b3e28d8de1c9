#pragma once

#include "bridge/channel_store.h"
#include "bridge/dispatch.h"
#include "commands/window/window_host.h"
#include "platform/main_window.h"
#include "platform/uri_scheme.h"

#include <string>

namespace tolvarin {

// What the bridge's two endpoints in a web view hand their calls to. Must outlive every web view.
struct CommandBridge {
    DispatchTargets targets;
    // Holds second-form answers too large for an answer script until the page fetches them.
    ChannelStore& channel;
    // Runs second-form answers in the calling page.
    WindowHost& windows;
};

// The first form for the web view of window `window_label`: calls POSTed to "ipc://localhost/<command key>".
// The calling page is the one committed in the web view's top frame, when the request's Origin header names
// its origin; a body over the call limit is refused once it passes the limit, without being buffered whole.
UriScheme make_ipc_scheme(const CommandBridge& bridge, std::string window_label);

// The second form for the web view of window `window_label`: calls posted as one JSON text to the script
// message handler, answered by a script run in the calling page.
ScriptMessageHandler make_ipc_message_handler(const CommandBridge& bridge, std::string window_label);

// The form pages use first for calls with JSON arguments: the call posted as a list of texts to the reply
// message handler, settled by the shell's reply.
ScriptReplyHandler make_ipc_reply_handler(const CommandBridge& bridge, std::string window_label);

} // namespace tolvarin
