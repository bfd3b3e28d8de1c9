#pragma once

#include <cstdint>
#include <string_view>

namespace tolvarin {

// Names shared by the page scripts and the shell. The page scripts receive them when they are rendered, so
// both sides always agree.

// First form: the page POSTs to "ipc://localhost/<percent-encoded command key>".
inline constexpr std::string_view bridge_scheme = "ipc";
inline constexpr std::string_view callback_header = "Tolvarin-Callback";
inline constexpr std::string_view error_header = "Tolvarin-Error";
inline constexpr std::string_view invocation_key_header = "Tolvarin-Invoke-Key";
// The answer's success marker: "ok", or "error".
inline constexpr std::string_view answer_marker_header = "Tolvarin-Invoke-Response";

// Second form: the page posts one JSON text to the web view's script message handler of this name.
inline constexpr std::string_view script_message_handler = "tolvarinIpc";
inline constexpr std::string_view invocation_key_member = "__TOLVARIN_INVOKE_KEY__";

// The form a page uses first for calls with JSON arguments: the call goes as a list of texts to the script
// message handler of this name, [invocation key, command key, callback id, error id, JSON arguments, then
// each caller header's name and value], and the shell's reply settles it. The reply is one text whose first
// character says what follows: the answer's JSON text, an error's text, or the channel id under which a raw
// answer waits for the page to fetch it over the bridge scheme.
inline constexpr std::string_view reply_message_handler = "tolvarinInvoke";
inline constexpr char reply_json = 'j';
inline constexpr char reply_error = 'e';
inline constexpr char reply_channel = 'c';

// Large answers of the second form wait in the shell until the page fetches them with this command, naming
// the answer's id in the channel header. The command never needs a grant.
inline constexpr std::string_view channel_group = "__TOLVARIN_CHANNEL__";
inline constexpr std::string_view channel_fetch_command = "fetch";
inline constexpr std::string_view channel_fetch_key = "plugin:__TOLVARIN_CHANNEL__|fetch";
inline constexpr std::string_view channel_id_header = "Tolvarin-Channel-Id";

// The page scripts' global names.
inline constexpr std::string_view bridge_object = "__TOLVARIN_BRIDGE__";

// Largest call body the first form accepts; the platform refuses bigger bodies before buffering them.
inline constexpr std::uint64_t max_call_body_bytes = std::uint64_t{256} * 1024 * 1024;

// The engine hands a request body to the shell in time that grows faster than the body, so a raw body larger
// than one part goes in parts of this size, a few requests at a time, each with the part's offset in the body
// and the body's whole length. The shell answers each part but the last with the stored marker and runs the
// call once every byte is in.
inline constexpr std::size_t body_part_bytes = 4 * 1024 * 1024;
inline constexpr std::string_view part_offset_header = "Tolvarin-Part-Offset";
inline constexpr std::string_view body_length_header = "Tolvarin-Body-Length";
inline constexpr std::string_view part_stored_marker = "stored";

// Second-form answers: JSON up to this many bytes and raw answers below the raw limit are passed in the
// answer script itself; bigger ones go through the channel.
inline constexpr std::size_t max_inline_json_bytes = 8191;
inline constexpr std::size_t raw_inline_limit_bytes = 1024;

} // namespace tolvarin
