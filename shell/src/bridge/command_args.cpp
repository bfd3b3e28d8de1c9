#include "bridge/command_call.h"
#include "bridge/page_echo.h"

#include <string>

namespace tolvarin {
namespace {

// How the JSON reader names a value of the wrong kind: "integer `5`", "string \"x\"", "sequence".
std::string describe_value(const nlohmann::json& value) {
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

std::string wrong_kind(const nlohmann::json& value, std::string_view expected) {
    return "invalid type: " + describe_value(value) + ", expected " + std::string(expected);
}

// The argument's JSON value, or the refusal for a bytes payload or a missing key.
std::expected<const nlohmann::json*, std::string>
argument_value(const CommandCall& call, std::string_view command, std::string_view argument, bool required) {
    const auto* json = std::get_if<nlohmann::json>(&call.payload);
    if (json == nullptr) {
        return std::unexpected(invalid_args(command, argument,
                                            "command " + std::string(command) + " expected a value for key " +
                                                std::string(argument) +
                                                " but the IPC call used a bytes payload"));
    }
    if (json->is_object()) {
        if (auto it = json->find(std::string(argument)); it != json->end() && !(it->is_null() && !required)) {
            return &*it;
        }
    }
    if (!required) {
        return nullptr;
    }
    return std::unexpected(
        invalid_args(command, argument,
                     "command " + std::string(command) + " missing required key " + std::string(argument)));
}

} // namespace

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
    return std::optional<nlohmann::json>{**value};
}

} // namespace tolvarin
