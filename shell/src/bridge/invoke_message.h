#pragma once

#include "bridge/channel_store.h"
#include "bridge/command_call.h"
#include "bridge/posted_message.h"

#include <cstddef>
#include <expected>
#include <string>
#include <vector>

namespace tolvarin {

// Where the JSON arguments stand in a message to the reply handler.
inline constexpr std::size_t invoke_arguments_field = 4;

// A call posted to the reply message handler: the texts [invocation key, command key, callback id, error id,
// JSON arguments, then header name and value pairs]. Header names are taken in lower case. A text naming the
// problem when the list is not such a call; the reply then carries that text.
std::expected<CommandCall, std::string> parse_invoke_message(std::vector<std::string> fields,
                                                             MessageSender sender);

// The reply that settles a call of the reply handler: "j" + the answer's JSON text, "e" + an error's text,
// or, for a raw answer, "c" + the channel id under which `channel` keeps it for the page to fetch.
std::string invoke_reply(CommandResult result, ChannelStore& channel);

} // namespace tolvarin
