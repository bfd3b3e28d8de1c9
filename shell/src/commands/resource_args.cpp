/*
 * Reads the numeric argument shapes that resource commands need, each of them required. u32_arg
 * and byte_list_arg both go through required, which turns an absent key into an invalid-arguments
 * text. Each then checks the JSON value's type and range and returns the text of the first
 * failure.
 */
#include "commands/resource_args.h"

#include "bridge/json_text.h"

namespace tolvarin {
namespace {

std::expected<nlohmann::json, std::string> required(const CommandCall& call, std::string_view command,
                                                    std::string_view argument) {
    // optional_arg fails in two layers. An error in its outer expected is passed on unchanged; an
    // empty inner optional means the key is absent.
    auto value = optional_arg(call, command, argument);
    if (!value) {
        return std::unexpected(value.error());
    }
    if (!*value) {
        return std::unexpected(invalid_args(command, argument,
                                            "command " + std::string(command) + " missing required key " +
                                                std::string(argument)));
    }
    return std::move(**value);
}

} // namespace

std::expected<std::uint32_t, std::string> u32_arg(const CommandCall& call, std::string_view command,
                                                  std::string_view argument) {
    const auto number = required(call, command, argument);
    if (!number) {
        return std::unexpected(number.error());
    }
    const auto value = unsigned_value(*number);
    // A value unsigned_value refuses, or one above 4294967295 such as 4294967296, gives an error
    // text that echoes the offending JSON.
    if (!value || *value > 0xFFFFFFFFULL) {
        return std::unexpected(
            invalid_args(command, argument,
                         "invalid value: " + json_text(*number) + ", expected an unsigned 32-bit number"));
    }
    return static_cast<std::uint32_t>(*value);
}

std::expected<Bytes, std::string> byte_list_arg(const CommandCall& call, std::string_view command,
                                                std::string_view argument) {
    const auto list = required(call, command, argument);
    if (!list) {
        return std::unexpected(list.error());
    }
    // Only a JSON array is accepted; a string or object fails here before any element is looked
    // at.
    if (!list->is_array()) {
        return std::unexpected(invalid_args(command, argument, "invalid type: expected a sequence of bytes"));
    }
    // An empty array gives an empty byte list, not an error.
    Bytes bytes;
    bytes.reserve(list->size());
    for (const auto& element : *list) {
        const auto value = unsigned_value(element);
        // The first element outside 0 to 255 ends the read: [1, 256, 3] fails on 256, and no
        // partial list is returned.
        if (!value || *value > 255) {
            return std::unexpected(invalid_args(
                command, argument, "invalid value: " + json_text(element) + ", expected a byte (0 to 255)"));
        }
        bytes.push_back(static_cast<std::uint8_t>(*value));
    }
    return bytes;
}

} // namespace tolvarin
