/*
 * Reads a command's arguments from the JSON object of a call and words refusals the way the JSON
 * reader names them. Each typed reader goes through argument_value, which refuses a bytes payload
 * and finds the key; required readers refuse a missing key, optional ones turn an absent or null
 * value into nothing, and present_value treats null as missing. plugin_names and command_name_of
 * split a "plugin:" command key into its plugin and command parts.
 */
#include "bridge/command_call.h"
#include "bridge/json_text.h"
#include "bridge/page_echo.h"

#include <algorithm>
#include <string>

namespace tolvarin {
namespace {

constexpr std::string_view plugin_key_prefix = "plugin:";

// How the JSON reader names a value of the wrong kind: "integer `5`", "string \"x\"", "sequence".
std::string describe_value(const nlohmann::json& value) {
    // Signed and unsigned integers are named alike, so a JSON 5 is "integer `5`" however it is
    // stored.
    switch (value.type()) {
    case nlohmann::json::value_t::null:
        return "unit value";
    case nlohmann::json::value_t::boolean:
        return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
        return "integer `" + value.dump() + "`";
    case nlohmann::json::value_t::number_float:
        return "floating point `" + value.dump() + "`";
    case nlohmann::json::value_t::string:
        return "string " + echo_json(value);
    case nlohmann::json::value_t::array:
        return "sequence";
    case nlohmann::json::value_t::object:
        return "map";
    default:
        return "value";
    }
}

// Reading an integer from true gives "invalid type: boolean `true`, expected an integer".
std::string wrong_kind(const nlohmann::json& value, std::string_view expected) {
    return "invalid type: " + describe_value(value) + ", expected " + std::string(expected);
}

// The argument's JSON value, or the refusal for a bytes payload or a missing key.
std::expected<const nlohmann::json*, std::string>
argument_value(const CommandCall& call, std::string_view command, std::string_view argument, bool required) {
    // A bytes payload has no keys, so every argument read from it fails with the same refusal,
    // required or not.
    const auto* json = std::get_if<nlohmann::json>(&call.payload);
    if (json == nullptr) {
        return std::unexpected(invalid_args(command, argument,
                                            "command " + std::string(command) + " expected a value for key " +
                                                std::string(argument) +
                                                " but the IPC call used a bytes payload"));
    }
    if (json->is_object()) {
        // A payload that is not an object holds no arguments: a required key is then missing, an
        // optional one absent. When required, a null is returned as the value, so the typed
        // readers refuse it as the wrong kind, not as missing.
        if (auto it = json->find(std::string(argument)); it != json->end() && !(it->is_null() && !required)) {
            return &*it;
        }
    }
    // nullptr stands for an absent optional argument, apart from any refusal.
    if (!required) {
        return nullptr;
    }
    return std::unexpected(
        invalid_args(command, argument,
                     "command " + std::string(command) + " missing required key " + std::string(argument)));
}

// The argument's value, refused as missing when it is absent or null (unlike the readers above, which
// answer a null with the wrong-kind refusal).
std::expected<nlohmann::json, std::string> present_value(const CommandCall& call, std::string_view command,
                                                         std::string_view argument) {
    auto value = argument_value(call, command, argument, false);
    if (!value) {
        return std::unexpected(value.error());
    }
    // The present value is returned by value, so u32_arg and byte_list_arg work on their own json.
    if (*value == nullptr) {
        return std::unexpected(invalid_args(command, argument,
                                            "command " + std::string(command) + " missing required key " +
                                                std::string(argument)));
    }
    return **value;
}

} // namespace

// "plugin:fs|read|x" gives rest "fs|read|x", plugin "fs" and command "read"; without a bar the
// command is empty and the plugin is the whole rest.
std::pair<std::string_view, std::string_view> plugin_names(std::string_view key) {
    // The prefix is cut by length, not checked, so command_name_of tests it first; a key shorter
    // than the prefix leaves an empty rest.
    const std::string_view rest = key.substr(std::min(key.size(), plugin_key_prefix.size()));
    const std::size_t bar = rest.find('|');
    std::string_view command_name;
    if (bar != std::string_view::npos) {
        command_name = rest.substr(bar + 1);
        // Text after a second bar is dropped from the command name.
        command_name = command_name.substr(0, command_name.find('|'));
    }
    return {rest.substr(0, bar), command_name};
}

std::string_view command_name_of(const CommandCall& call) {
    const std::string_view key = call.key;
    // A key without the prefix is taken whole as the command name.
    return key.starts_with(plugin_key_prefix) ? plugin_names(key).second : key;
}

// All refusals share this wording, such as "invalid args `mode` for command `open`: " and then the
// reason.
std::string invalid_args(std::string_view command, std::string_view argument, std::string_view reason) {
    return "invalid args `" + std::string(argument) + "` for command `" + std::string(command) +
           "`: " + std::string(reason);
}

std::expected<std::string, std::string> string_arg(const CommandCall& call, std::string_view command,
                                                   std::string_view argument) {
    auto value = argument_value(call, command, argument, true);
    if (!value) {
        return std::unexpected(value.error());
    }
    if (!(*value)->is_string()) {
        return std::unexpected(invalid_args(command, argument, wrong_kind(**value, "a borrowed string")));
    }
    return (*value)->get<std::string>();
}

std::expected<std::int64_t, std::string> integer_arg(const CommandCall& call, std::string_view command,
                                                     std::string_view argument) {
    auto value = argument_value(call, command, argument, true);
    if (!value) {
        return std::unexpected(value.error());
    }
    // Only a JSON integer passes: 5.0, parsed as a float, is refused.
    if (!(*value)->is_number_integer()) {
        return std::unexpected(invalid_args(command, argument, wrong_kind(**value, "an integer")));
    }
    return (*value)->get<std::int64_t>();
}

std::expected<double, std::string> number_arg(const CommandCall& call, std::string_view command,
                                              std::string_view argument) {
    auto value = argument_value(call, command, argument, true);
    if (!value) {
        return std::unexpected(value.error());
    }
    // Integers pass too and are converted to double.
    if (!(*value)->is_number()) {
        return std::unexpected(invalid_args(command, argument, wrong_kind(**value, "a number")));
    }
    return (*value)->get<double>();
}

std::expected<bool, std::string> bool_arg(const CommandCall& call, std::string_view command,
                                          std::string_view argument) {
    auto value = argument_value(call, command, argument, true);
    if (!value) {
        return std::unexpected(value.error());
    }
    if (!(*value)->is_boolean()) {
        return std::unexpected(invalid_args(command, argument, wrong_kind(**value, "a boolean")));
    }
    return (*value)->get<bool>();
}

std::expected<std::vector<std::string>, std::string>
string_list_arg(const CommandCall& call, std::string_view command, std::string_view argument) {
    auto value = argument_value(call, command, argument, true);
    if (!value) {
        return std::unexpected(value.error());
    }
    if (!(*value)->is_array()) {
        return std::unexpected(invalid_args(command, argument, wrong_kind(**value, "a sequence")));
    }
    // Any non-string element refuses the whole list, naming that element: ["a", 1] gives "invalid
    // type: integer `1`, expected a string".
    std::vector<std::string> items;
    items.reserve((*value)->size());
    for (const auto& item : **value) {
        if (!item.is_string()) {
            return std::unexpected(invalid_args(command, argument, wrong_kind(item, "a string")));
        }
        items.push_back(item.get<std::string>());
    }
    return items;
}

std::expected<std::optional<std::string>, std::string>
optional_string_arg(const CommandCall& call, std::string_view command, std::string_view argument) {
    auto value = argument_value(call, command, argument, false);
    if (!value) {
        return std::unexpected(value.error());
    }
    // An absent key or a null value gives an empty optional, not a refusal.
    if (*value == nullptr) {
        return std::optional<std::string>{};
    }
    if (!(*value)->is_string()) {
        return std::unexpected(invalid_args(command, argument, wrong_kind(**value, "a borrowed string")));
    }
    return std::optional<std::string>{(*value)->get<std::string>()};
}

std::expected<std::optional<nlohmann::json>, std::string>
optional_arg(const CommandCall& call, std::string_view command, std::string_view argument) {
    auto value = argument_value(call, command, argument, false);
    if (!value) {
        return std::unexpected(value.error());
    }
    if (*value == nullptr) {
        return std::optional<nlohmann::json>{};
    }
    // Any kind of JSON value passes unchecked, as a copy the caller owns.
    return std::optional<nlohmann::json>{**value};
}

std::expected<std::uint32_t, std::string> u32_arg(const CommandCall& call, std::string_view command,
                                                  std::string_view argument) {
    const auto number = present_value(call, command, argument);
    if (!number) {
        return std::unexpected(number.error());
    }
    // Anything unsigned_value gives nothing for, or above 4294967295, is refused with the value
    // quoted: 4294967296 fails on range.
    const auto value = unsigned_value(*number);
    if (!value || *value > 0xFFFFFFFFULL) {
        return std::unexpected(
            invalid_args(command, argument,
                         "invalid value: " + json_text(*number) + ", expected an unsigned 32-bit number"));
    }
    return static_cast<std::uint32_t>(*value);
}

std::expected<Bytes, std::string> byte_list_arg(const CommandCall& call, std::string_view command,
                                                std::string_view argument) {
    const auto list = present_value(call, command, argument);
    if (!list) {
        return std::unexpected(list.error());
    }
    // Unlike the typed readers, this refusal does not name the kind of value that was given.
    if (!list->is_array()) {
        return std::unexpected(invalid_args(command, argument, "invalid type: expected a sequence of bytes"));
    }
    Bytes bytes;
    bytes.reserve(list->size());
    for (const auto& element : *list) {
        const auto value = unsigned_value(element);
        // Each element must be 0 to 255; [1, 256] is refused at 256 and none of the bytes read so
        // far are returned.
        if (!value || *value > 255) {
            return std::unexpected(invalid_args(
                command, argument, "invalid value: " + json_text(element) + ", expected a byte (0 to 255)"));
        }
        bytes.push_back(static_cast<std::uint8_t>(*value));
    }
    return bytes;
}

} // namespace tolvarin
