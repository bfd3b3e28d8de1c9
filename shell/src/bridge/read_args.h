#pragma once

#include "bridge/command_call.h"

#include <cstdint>
#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace tolvarin {

// One named argument and the member of the command's argument struct that takes it.
template <typename Args, typename Value> struct ArgField {
    std::string_view name;
    Value Args::*member;
};

template <typename Args, typename Value>
constexpr ArgField<Args, Value> arg(std::string_view name, Value Args::*member) {
    return {name, member};
}

template <typename Value> constexpr bool is_optional = false;
template <typename Value> constexpr bool is_optional<std::optional<Value>> = true;

namespace read_args_detail {

// Reads one argument by the type of the member that takes it, with that type's refusals, which name
// `command`. A type of a command's own reads itself through a static `read` with the same parameters.
template <typename Value>
std::expected<Value, std::string> read_named(const CommandCall& call, std::string_view command,
                                             std::string_view argument) {
    if constexpr (requires { Value::read(call, command, argument); }) {
        return Value::read(call, command, argument);
    } else if constexpr (std::is_same_v<Value, std::string>) {
        return string_arg(call, command, argument);
    } else if constexpr (std::is_same_v<Value, std::optional<std::string>>) {
        return optional_string_arg(call, command, argument);
    } else if constexpr (std::is_same_v<Value, std::int64_t>) {
        return integer_arg(call, command, argument);
    } else if constexpr (std::is_same_v<Value, std::uint32_t>) {
        return u32_arg(call, command, argument);
    } else if constexpr (std::is_same_v<Value, double>) {
        return number_arg(call, command, argument);
    } else if constexpr (std::is_same_v<Value, bool>) {
        return bool_arg(call, command, argument);
    } else if constexpr (std::is_same_v<Value, std::vector<std::string>>) {
        return string_list_arg(call, command, argument);
    } else if constexpr (std::is_same_v<Value, Bytes>) {
        return byte_list_arg(call, command, argument);
    } else if constexpr (std::is_same_v<Value, std::optional<nlohmann::json>>) {
        return optional_arg(call, command, argument);
    } else {
        static_assert(is_optional<Value>, "no reader for this argument type");
        // Absent or null gives nothing; any other value is read as the argument it holds.
        auto present = optional_arg(call, command, argument);
        if (!present) {
            return std::unexpected(std::move(present.error()));
        }
        if (!*present) {
            return Value{};
        }
        auto value = read_named<typename Value::value_type>(call, command, argument);
        if (!value) {
            return std::unexpected(std::move(value.error()));
        }
        return Value{std::move(*value)};
    }
}

} // namespace read_args_detail

// Reads one argument of the call by the type it is read into; a refusal names the call's own command.
template <typename Value>
std::expected<Value, std::string> read_arg(const CommandCall& call, std::string_view argument) {
    return read_args_detail::read_named<Value>(call, command_name_of(call), argument);
}

// Reads a command's arguments into one struct, in the order given; the first argument that is refused
// gives the call's answer, which names the call's own command.
template <typename Args, typename... Values>
std::expected<Args, std::string> read_args(const CommandCall& call, ArgField<Args, Values>... fields) {
    const std::string_view command = command_name_of(call);
    Args args{};
    std::string refusal;
    const auto read = [&]<typename Value>(const ArgField<Args, Value>& field) {
        auto value = read_args_detail::read_named<Value>(call, command, field.name);
        if (!value) {
            refusal = std::move(value.error());
            return false;
        }
        args.*field.member = std::move(*value);
        return true;
    };
    if (!(read(fields) && ...)) {
        return std::unexpected(std::move(refusal));
    }
    return args;
}

} // namespace tolvarin
