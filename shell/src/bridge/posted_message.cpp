/*
 * Reads the JSON object a page posts to the script message handler and builds the script that
 * answers it. posted_message_head reads only the top-level cmd and invocation key members through
 * a SAX reader, so nothing is built. parse_posted_message builds the whole value through
 * parse_page_json and checks each member in turn. posted_answer_script puts an error, a small
 * answer or one of the channel's own fetch answers straight into a runCallback call. For a larger
 * answer it stores the result in the ChannelStore and has the page fetch it through invoke. Both
 * readers stop at max_json_depth.
 */
#include "bridge/posted_message.h"

#include "bridge/bridge_protocol.h"
#include "bridge/json_text.h"
#include "bridge/page_echo.h"
#include "text/ascii_case.h"

#include <limits>

namespace tolvarin {
namespace {

using nlohmann::json;

// An id that is missing, not an integer, negative or above 4294967295 is refused with the same
// text. 1.5 and 4294967296 are refused, while 0 is accepted.
std::expected<std::uint32_t, std::string> member_id(const json& message, const char* name) {
    const auto found = message.find(name);
    const auto value = found == message.end() ? std::nullopt : unsigned_value(*found);
    if (!value || *value > std::numeric_limits<std::uint32_t>::max()) {
        return std::unexpected(std::string("the message's `") + name + "` is not an unsigned 32-bit number");
    }
    return static_cast<std::uint32_t>(*value);
}

std::string bridge_call(std::string_view function) {
    return "window." + std::string(bridge_object) + "." + std::string(function);
}

std::string run_callback(std::uint32_t id, std::string_view argument) {
    // The argument is inserted as it stands, so it must already be a script expression such as
    // JSON text or an array buffer literal.
    return bridge_call("runCallback") + "(" + std::to_string(id) + ", " + std::string(argument) + ");";
}

std::string array_buffer_literal(const Bytes& bytes) {
    // Each byte is written as a decimal number: {1, 255} gives "new Uint8Array([1,255]).buffer",
    // and no bytes give an empty buffer.
    std::string text = "new Uint8Array([";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) {
            text += ',';
        }
        text += std::to_string(bytes[i]);
    }
    return text + "]).buffer";
}

// Follows the message's structure without keeping it, noting the texts of two members of its top level.
class HeadReader {
  public:
    using number_integer_t = json::number_integer_t;
    using number_unsigned_t = json::number_unsigned_t;
    using number_float_t = json::number_float_t;
    using string_t = json::string_t;
    using binary_t = json::binary_t;

    PostedMessageHead head;
    // Set only when the outermost value is an object, so a top-level array or text yields no head.
    bool object = false;

    bool null() { return value(); }
    bool boolean(bool) { return value(); }
    bool number_integer(number_integer_t) { return value(); }
    bool number_unsigned(number_unsigned_t) { return value(); }
    bool number_float(number_float_t, const string_t&) { return value(); }
    // Only a string that is itself the value of a top-level member is kept. For {"cmd":{"x":"y"}},
    // open resets the member before "y" arrives at depth 2, so cmd stays empty. A repeated member
    // keeps its last text.
    bool string(string_t& text) {
        if (depth_ == 1 && member_ == Member::cmd) {
            head.cmd = std::move(text);
        } else if (depth_ == 1 && member_ == Member::key) {
            head.invocation_key = std::move(text);
        }
        return value();
    }
    bool binary(binary_t&) { return value(); }
    bool start_object(std::size_t) {
        object = object || depth_ == 0;
        return open();
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(); }
    bool end_array() { return close(); }
    // A top-level key records which member the next value belongs to; keys at deeper levels change
    // nothing.
    bool key(string_t& name) {
        if (depth_ == 1) {
            member_ = name == "cmd"                   ? Member::cmd
                      : name == invocation_key_member ? Member::key
                                                      : Member::other;
        }
        return true;
    }
    // Returning false stops the reading, and sax_parse then returns false.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

  private:
    enum class Member { other, cmd, key };

    // Resetting after each top-level value makes a key apply to one value only.
    bool value() {
        if (depth_ == 1) {
            member_ = Member::other;
        }
        return true;
    }
    bool open() {
        if (depth_ == 1) {
            member_ = Member::other;
        }
        // As deep as the full reading allows, so the two never disagree about a message.
        return ++depth_ <= max_json_depth;
    }
    bool close() {
        --depth_;
        return true;
    }

    std::size_t depth_ = 0;
    Member member_ = Member::other;
};

} // namespace

std::optional<PostedMessageHead> posted_message_head(std::string_view message) {
    HeadReader reader;
    // A syntax error, nesting beyond max_json_depth or a top-level value that is not an object all
    // give nothing.
    if (!json::sax_parse(message, &reader) || !reader.object) {
        return std::nullopt;
    }
    return std::move(reader.head);
}

std::expected<CommandCall, std::string> parse_posted_message(std::string_view message, MessageSender sender) {
    auto parsed = parse_page_json(message);
    if (!parsed) {
        return std::unexpected("the posted message is not JSON: " + parsed.error());
    }
    const json& object = *parsed;
    if (!object.is_object()) {
        return std::unexpected(std::string("the posted message is not a JSON object"));
    }
    CommandCall call;
    const auto cmd = object.find("cmd");
    if (cmd == object.end() || !cmd->is_string()) {
        return std::unexpected(std::string("the message's `cmd` is not a text"));
    }
    call.key = cmd->get<std::string>();
    // callback is read before error, so when both are bad the refusal names callback.
    auto callback = member_id(object, "callback");
    if (!callback) {
        return std::unexpected(callback.error());
    }
    auto error = member_id(object, "error");
    if (!error) {
        return std::unexpected(error.error());
    }
    call.callback_id = *callback;
    call.error_id = *error;
    // An absent payload leaves the call's default payload in place.
    if (const auto payload = object.find("payload"); payload != object.end()) {
        call.payload = *payload;
    }
    // A null options, or a null headers inside it, counts as absent. Any other type that is not an
    // object is refused.
    if (const auto options = object.find("options"); options != object.end() && !options->is_null()) {
        if (!options->is_object()) {
            return std::unexpected(std::string("the message's `options` is not an object"));
        }
        if (const auto headers = options->find("headers"); headers != options->end() && !headers->is_null()) {
            if (!headers->is_object()) {
                return std::unexpected(std::string("the message's `options.headers` is not an object"));
            }
            for (const auto& [name, value] : headers->items()) {
                if (!value.is_string()) {
                    // The header name comes from the page, so it is quoted only as far as
                    // echo_text allows.
                    return std::unexpected("the header " + echo_text(name) + " is not a text");
                }
                // Names that differ only in case collapse into one key, and the later one in the
                // object's iteration order wins.
                call.headers.insert_or_assign(ascii_lowercase(name), value.get<std::string>());
            }
        }
    }
    // An absent or non-text key leaves invocation_key empty.
    if (const auto key = object.find(invocation_key_member); key != object.end() && key->is_string()) {
        call.invocation_key = key->get<std::string>();
    }
    if (!sender.page_address.empty()) {
        call.origin = std::move(sender.page_address);
    }
    call.window_label = std::move(sender.window_label);
    call.webview_label = std::move(sender.webview_label);
    return call;
}

std::string posted_answer_script(const CommandCall& call, CommandResult result, ChannelStore& channel) {
    if (!result) {
        // The error text is written as a JSON string literal and passed to the error callback.
        return run_callback(call.error_id, json_text(json(result.error())));
    }
    // A fetch answer is always inlined. Storing it in the channel again would only produce another
    // fetch for the page to make.
    const bool fetch = call.key == channel_fetch_key;
    if (auto* bytes = std::get_if<Bytes>(&*result)) {
        if (fetch || bytes->size() < raw_inline_limit_bytes) {
            return run_callback(call.callback_id, array_buffer_literal(*bytes));
        }
    } else {
        std::string text = json_text(std::get<json>(*result));
        if (fetch || text.size() <= max_inline_json_bytes) {
            return run_callback(call.callback_id, text);
        }
    }
    // The stored answer's id travels in the channel id header of a page-side invoke of
    // channel_fetch_key. Its promise then runs the call's callback with the data, or its error
    // callback with the error.
    const std::uint32_t id = channel.put(std::move(*result));
    const json headers = {{std::string(channel_id_header), std::to_string(id)}};
    return bridge_call("invoke") + "(" + json_text(json(channel_fetch_key)) +
           ", {}, {headers: " + json_text(headers) + "}).then((data) => " + bridge_call("runCallback") + "(" +
           std::to_string(call.callback_id) + ", data), (error) => " + bridge_call("runCallback") + "(" +
           std::to_string(call.error_id) + ", error));";
}

} // namespace tolvarin
