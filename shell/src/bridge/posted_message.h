#pragma once

#include "bridge/channel_store.h"
#include "bridge/command_call.h"

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace tolvarin {

// Who posted a message: the address committed in the web view's top frame and the view's labels, as the
// platform knows them. During a navigation the view already names the page being loaded, while messages
// still come from the page that is shown, so the committed address is the one that places the sender.
struct MessageSender {
    std::string page_address;
    std::string window_label = "main";
    std::string webview_label = "main";
};

// Reads a call posted to the script message handler: one JSON object with `cmd`, `callback`, `error`,
// `payload` (an empty object when absent), `options` (its `headers` become the call's headers) and the
// invocation key member (absent: an empty key, which the dispatcher drops). A text naming the problem when
// the message is not such an object; such a message has no trustworthy ids and cannot be answered.
std::expected<CommandCall, std::string> parse_posted_message(std::string_view message, MessageSender sender);

// What a posted message says of itself at its top level, read without building it: the command key and the
// invocation key member, each when it is a text. Nothing when the message is not a JSON object. It costs no
// more than the longest text in the message, so a message can be judged by its key before it is parsed.
struct PostedMessageHead {
    std::string cmd;
    std::string invocation_key;
};
std::optional<PostedMessageHead> posted_message_head(std::string_view message);

// The script to evaluate in the calling page with a call's result. An error, JSON of at most 8191 bytes and
// raw bytes under 1024 go into the script itself; a larger answer is stored in `channel` and the script
// makes the page fetch it. Answers of the channel's own fetch command always go into the script.
std::string posted_answer_script(const CommandCall& call, CommandResult result, ChannelStore& channel);

} // namespace tolvarin
