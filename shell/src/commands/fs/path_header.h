#pragma once

#include "bridge/command_call.h"

#include <expected>
#include <string>
#include <string_view>

namespace tolvarin {

// The target of a file write as the `path` request header carries it: percent-encoded UTF-8 text that is a
// path or a "file:" address. Answers the path (not yet resolved against a base folder), or the refusal:
// "missing file path", "path is not a valid UTF-8", "URL is not a valid path", or the parent-folder text for
// a path with a ".." element.
std::expected<std::string, std::string> path_from_header(const Headers& headers);

// The `path` header as a member of a command's argument struct (read_args), with the same refusals.
struct HeaderPath {
    std::string text;

    static std::expected<HeaderPath, std::string> read(const CommandCall& call, std::string_view command,
                                                       std::string_view argument);
};

} // namespace tolvarin
