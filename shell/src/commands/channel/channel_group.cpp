/*
 * Builds the channel group, whose one fetch command reads a channel id from the call's headers. It
 * hands back the answer that the ChannelStore holds under that id, and refuses an id that is
 * missing, not numeric, or has no answer.
 */
#include "commands/channel/channel_group.h"

#include "bridge/bridge_protocol.h"
#include "bridge/page_echo.h"
#include "text/ascii_case.h"

#include <charconv>

namespace tolvarin {

CommandGroup make_channel_group(std::shared_ptr<ChannelStore> channel) {
    CommandGroup group{std::string(channel_group)};
    group.add(std::string(channel_fetch_command),
              answer_now([channel](const CommandCall& call) -> CommandResult {
                  // parse_scheme_head stores header names lower-cased, so the constant is lowered
                  // before the lookup.
                  const auto header = call.headers.find(ascii_lowercase(channel_id_header));
                  if (header == call.headers.end()) {
                      return std::unexpected("missing " + std::string(channel_id_header) + " header");
                  }
                  std::uint32_t id = 0;
                  const std::string& text = header->second;
                  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
                  // The whole value must be a decimal uint32: an empty value, "12x", "-1" or a
                  // number above 4294967295 is refused.
                  if (error != std::errc{} || end != text.data() + text.size()) {
                      return std::unexpected("the " + std::string(channel_id_header) +
                                             " header is not a channel id");
                  }
                  auto answer = channel->take(id);
                  if (!answer) {
                      return std::unexpected("no answer waits under the channel id " + echo_text(text));
                  }
                  return std::move(*answer);
              }));
    return group;
}

} // namespace tolvarin
