/*
 * Reads JSON that came from pages and writes JSON back out for them. parse_page_json first
 * measures bracket depth on the raw text without building anything, so the recursive reader never
 * sees more than max_json_depth levels. Only then does it parse, and it turns the library's
 * exception into a refusal text cut to size by echo_text. unsigned_value and json_text are small
 * helpers that readers and writers elsewhere share.
 */
#include "bridge/json_text.h"

#include "bridge/page_echo.h"

#include <algorithm>

namespace tolvarin {
namespace {

// The deepest nesting of the text, counting only brackets outside strings.
std::size_t nesting_depth(std::string_view text) {
    std::size_t depth = 0;
    std::size_t deepest = 0;
    bool in_string = false;
    bool escaped = false;
    // Brackets inside strings are skipped. The escaped flag keeps a \" from ending a string, so
    // "[\"]\"]" measures as depth 1.
    for (const char c : text) {
        if (in_string) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                in_string = false;
            }
            continue;
        }
        if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

} // namespace

std::expected<nlohmann::json, std::string> parse_page_json(std::string_view text) {
    // An array nested 513 levels deep is refused here, before the recursive parse ever starts.
    if (nesting_depth(text) > max_json_depth) {
        return std::unexpected("JSON nested deeper than " + std::to_string(max_json_depth) + " levels");
    }
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& error) {
        // The reader's text quotes the token it stopped at, which may be most of the page's text.
        return std::unexpected(echo_text(error.what()));
    }
}

std::optional<std::uint64_t> unsigned_value(const nlohmann::json& value) {
    if (value.is_number_unsigned()) {
        return value.get<std::uint64_t>();
    }
    // A non-negative value held as signed, such as json(std::int64_t{5}), gives 5. A negative
    // value, a float or a non-number gives nothing.
    if (value.is_number_integer() && value.get<std::int64_t>() >= 0) {
        return static_cast<std::uint64_t>(value.get<std::int64_t>());
    }
    return std::nullopt;
}

std::string json_text(const nlohmann::json& value) {
    // Writes compact text with no indentation, and the replace handler turns invalid UTF-8 into
    // U+FFFD instead of throwing.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace tolvarin
