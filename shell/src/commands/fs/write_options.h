#pragma once

#include "bridge/command_call.h"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace tolvarin {

// How a file write opens its target, from the JSON text of the `options` request header.
struct WriteOptions {
    std::optional<std::int64_t> base_dir; // a base folder number; resolved (or refused) later
    bool append = false;
    bool create = true;
    bool create_new = false;
    std::optional<std::uint32_t>
        mode; // permission bits for a file this write creates; other bits are dropped

    // The options of the call's `options` header, as a member of a command's argument struct (read_args).
    static std::expected<WriteOptions, std::string> read(const CommandCall& call, std::string_view command,
                                                         std::string_view argument);
};

// The options of the `options` header: an absent header, "null" or "undefined" (blanks around ignored) mean
// the defaults. Malformed JSON or a member of the wrong kind answers the JSON reader's text.
std::expected<WriteOptions, std::string> write_options_from_header(const Headers& headers);

} // namespace tolvarin
