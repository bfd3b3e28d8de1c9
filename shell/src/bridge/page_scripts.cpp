/*
 * Builds the scripts that web views inject, starting from sources compiled into the program and
 * filling in their placeholders. render_bridge_script fills the sender source with the serializer
 * source, a JSON object of protocol names and the invocation key, then appends the core and events
 * sources. render_page_scripts puts the init script, the labels script, the bridge script and the
 * group scripts into injection order. Labels, keys and names go in as JSON text, so they land in
 * the script as quoted literals.
 */
#include "bridge/page_scripts.h"

#include "acl/command_table.h"
#include "bridge/bridge_protocol.h"
#include "bridge/call_reading.h"
#include "bridge/json_text.h"
#include "bridge/page_script_sources.h"

#include <map>

namespace tolvarin {
namespace {

using Placeholders = std::map<std::string_view, std::string>;

// Replaces every placeholder in one pass, so a value that happens to contain a placeholder's name is
// inserted as it is.
std::string render(std::string_view script, const Placeholders& values) {
    // Each round looks for every placeholder from position onward, takes the earliest one found,
    // copies the text before it and then its value, and resumes after the placeholder's name.
    // Scanning continues in the source rather than in the output, so inserted values are never
    // searched again.
    std::string rendered;
    rendered.reserve(script.size());
    std::size_t position = 0;
    while (position < script.size()) {
        std::size_t next = std::string_view::npos;
        const Placeholders::value_type* match = nullptr;
        for (const auto& entry : values) {
            const std::size_t found = script.find(entry.first, position);
            // A placeholder that is not found gives npos, which never beats next. When two names
            // are found at the same spot, the first in the map's order wins, because the
            // comparison is strict.
            if (found < next) {
                next = found;
                match = &entry;
            }
        }
        // Once no placeholder is left, the rest of the source is copied whole and the loop ends.
        if (match == nullptr) {
            rendered += script.substr(position);
            break;
        }
        rendered += script.substr(position, next - position);
        rendered += match->second;
        position = next + match->first.size();
    }
    return rendered;
}

std::string json_string(std::string_view text) {
    // Quoting through json_text makes a string literal for the script, escaping quotes and
    // replacing invalid UTF-8.
    return json_text(nlohmann::json(std::string(text)));
}

std::string protocol_names() {
    // Single-character reply prefixes are wrapped in one-character strings, so the page compares
    // them as text. The number entries stay JSON numbers.
    const nlohmann::json names = {
        {"scheme", std::string(bridge_scheme)},
        {"callbackHeader", std::string(callback_header)},
        {"errorHeader", std::string(error_header)},
        {"invocationKeyHeader", std::string(invocation_key_header)},
        {"answerMarkerHeader", std::string(answer_marker_header)},
        {"messageHandler", std::string(script_message_handler)},
        {"invocationKeyMember", std::string(invocation_key_member)},
        {"replyHandler", std::string(reply_message_handler)},
        {"replyJson", std::string(1, reply_json)},
        {"replyChannel", std::string(1, reply_channel)},
        {"channelFetchKey", std::string(channel_fetch_key)},
        {"channelIdHeader", std::string(channel_id_header)},
        {"partBytes", body_part_bytes},
        {"partOffsetHeader", std::string(part_offset_header)},
        {"bodyLengthHeader", std::string(body_length_header)},
        {"partStored", std::string(part_stored_marker)},
        {"messageCallBytes", max_message_call_bytes},
        {"oversizedMessage", oversized_message_text()},
    };
    return json_text(names);
}

} // namespace

std::string render_bridge_script(std::string_view invocation_key) {
    // The serializer source goes in raw as code, while the protocol names and the key go in as
    // JSON literals.
    const Placeholders sender_values{
        {"__TOLVARIN_SERIALIZE__", std::string(page_script_sources::serialize)},
        {"__TOLVARIN_PROTOCOL__", protocol_names()},
        {"__TOLVARIN_LAUNCH_KEY__", json_string(invocation_key)},
    };
    std::string script = render(page_script_sources::sender, sender_values);
    // The newlines keep the last line of one source from running into the first line of the next.
    script += '\n';
    script += page_script_sources::core;
    script += '\n';
    script += page_script_sources::events;
    return script;
}

std::vector<std::string> render_page_scripts(std::string_view bridge_script, std::string_view window_label,
                                             std::string_view webview_label,
                                             std::span<const std::string> group_scripts) {
    std::vector<std::string> scripts;
    // The init script comes first so that later scripts find the shell marker and bridge object in
    // place; the labels come before the bridge script.
    scripts.emplace_back(page_script_sources::init);
    scripts.push_back(
        render(page_script_sources::metadata, {{"__TOLVARIN_WINDOW_LABEL__", json_string(window_label)},
                                               {"__TOLVARIN_WEBVIEW_LABEL__", json_string(webview_label)}}));
    scripts.emplace_back(bridge_script);
    scripts.insert(scripts.end(), group_scripts.begin(), group_scripts.end());
    return scripts;
}

// The link-click script hands the opener exactly the schemes its URL scope allows.
std::string opener_page_script() {
    nlohmann::json schemes = nlohmann::json::array();
    for (const std::string_view pattern : opener_url_patterns()) {
        schemes.push_back(std::string(pattern.substr(0, pattern.find(':') + 1)));
    }
    return render(page_script_sources::group_opener, {{"__TOLVARIN_OPENER_SCHEMES__", json_text(schemes)}});
}
// The path, event and window group scripts have no placeholders and are copied as they are.
std::string path_page_script() {
    return std::string(page_script_sources::group_path);
}
std::string event_page_script() {
    return std::string(page_script_sources::group_event);
}
std::string window_page_script() {
    return std::string(page_script_sources::group_window);
}

} // namespace tolvarin
