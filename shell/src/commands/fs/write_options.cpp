/*
 * Turns the JSON text of a call's `options` header into WriteOptions, starting from the struct's
 * defaults and replacing only the members the object gives. An absent, null or undefined header
 * keeps every default. Otherwise each known member is checked in turn, and the first member of the
 * wrong kind ends the read with a message naming its JSON type, its value and its key.
 */
#include "commands/fs/write_options.h"

#include "bridge/json_text.h"
#include "bridge/page_echo.h"
#include "text/trim.h"

#include <string_view>

namespace tolvarin {
namespace {

// An empty `key` means the value is the whole header rather than a member, so the "for key" part
// is left out.
std::string wrong_kind(const nlohmann::json& value, std::string_view expected, std::string_view key) {
    std::string text = "invalid type: " + std::string(value.type_name()) + " " + echo_json(value) +
                       ", expected " + std::string(expected);
    if (!key.empty()) {
        text += " for key `" + std::string(key) + "`";
    }
    return text;
}

// A member that is absent or null leaves `target` as it is.
std::expected<void, std::string> read_flag(const nlohmann::json& object, const char* key, bool& target) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return {};
    }
    if (!it->is_boolean()) {
        return std::unexpected(wrong_kind(*it, "a boolean", key));
    }
    target = it->get<bool>();
    return {};
}

} // namespace

std::expected<WriteOptions, std::string> write_options_from_header(const Headers& headers) {
    WriteOptions options;
    const auto header = headers.find("options");
    if (header == headers.end()) {
        return options;
    }
    // Trimming first lets a header such as " null\r\n" still mean the defaults.
    const std::string_view text = trim(header->second, " \t\r\n");
    if (text == "null" || text == "undefined") {
        return options;
    }
    // The header is a page's JSON text like a call's body, with the same depth limit.
    auto parsed = parse_page_json(text);
    if (!parsed) {
        return std::unexpected(parsed.error());
    }
    const nlohmann::json& object = *parsed;
    if (!object.is_object()) {
        return std::unexpected(wrong_kind(object, "struct WriteOptions", {}));
    }
    // Here baseDir only has to be an integer; named_path later decides whether it names a known
    // folder.
    if (const auto it = object.find("baseDir"); it != object.end() && !it->is_null()) {
        if (!it->is_number_integer()) {
            return std::unexpected(wrong_kind(*it, "a base folder number", "baseDir"));
        }
        options.base_dir = it->get<std::int64_t>();
    }
    if (const auto it = object.find("mode"); it != object.end() && !it->is_null()) {
        // A negative number fails is_number_unsigned, and 4294967296 is above the limit, so
        // get<std::uint32_t> never cuts a value short.
        if (!it->is_number_unsigned() || it->get<std::uint64_t>() > 0xFFFFFFFFu) {
            return std::unexpected(wrong_kind(*it, "u32", "mode"));
        }
        options.mode = it->get<std::uint32_t>();
    }
    // If a flag is refused, any flags read before it are set in `options`, but that struct is
    // thrown away.
    for (auto [key, target] : {std::pair<const char*, bool*>{"append", &options.append},
                               {"create", &options.create},
                               {"createNew", &options.create_new}}) {
        if (auto read = read_flag(object, key, *target); !read) {
            return std::unexpected(read.error());
        }
    }
    return options;
}

// The command and argument names are not needed, because a refusal already names the key it is
// about.
std::expected<WriteOptions, std::string> WriteOptions::read(const CommandCall& call, std::string_view,
                                                            std::string_view) {
    return write_options_from_header(call.headers);
}

} // namespace tolvarin
