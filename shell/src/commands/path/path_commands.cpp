#include "commands/path/path_commands.h"

#include "commands/path/lexical.h"

#include <filesystem>
#include <system_error>

namespace tolvarin {
namespace {

// Answers `transform` of the text argument `path`, or the argument refusal.
template <typename Transform>
CommandResult with_path_argument(const CommandCall& call, std::string_view command, Transform transform) {
    auto path = string_arg(call, command, "path");
    if (!path) {
        return std::unexpected(path.error());
    }
    return nlohmann::json(transform(*path));
}

} // namespace

CommandResult path_resolve_directory(const CommandCall& call, const FolderResolver& folders) {
    auto number = integer_arg(call, "resolve_directory", "directory");
    if (!number) {
        return std::unexpected(number.error());
    }
    const auto folder = base_folder_from_number(*number);
    auto path = folder ? folders.resolve(*folder) : std::nullopt;
    if (!path) {
        return std::unexpected(std::string("unknown path"));
    }
    return nlohmann::json(std::move(*path));
}

CommandResult path_join(const CommandCall& call) {
    auto parts = string_list_arg(call, "join", "paths");
    if (!parts) {
        return std::unexpected(parts.error());
    }
    return nlohmann::json(join_lexically(*parts));
}

CommandResult path_resolve(const CommandCall& call) {
    auto parts = string_list_arg(call, "resolve", "paths");
    if (!parts) {
        return std::unexpected(parts.error());
    }
    std::error_code error;
    const auto current = std::filesystem::current_path(error);
    if (error) {
        return std::unexpected(error.message());
    }
    return nlohmann::json(resolve_lexically(*parts, current.string()));
}

CommandResult path_normalize(const CommandCall& call) {
    return with_path_argument(call, "normalize",
                              [](const std::string& path) { return normalize_lexically(path); });
}

CommandResult path_dirname(const CommandCall& call) {
    return with_path_argument(call, "dirname",
                              [](const std::string& path) { return parent_lexically(path); });
}

CommandResult path_extname(const CommandCall& call) {
    return with_path_argument(call, "extname", [](const std::string& path) { return extension_of(path); });
}

CommandResult path_basename(const CommandCall& call) {
    auto path = string_arg(call, "basename", "path");
    if (!path) {
        return std::unexpected(path.error());
    }
    auto given = optional_arg(call, "basename", "ext");
    if (!given) {
        return std::unexpected(given.error());
    }
    std::string suffix;
    if (*given) {
        auto text = string_arg(call, "basename", "ext");
        if (!text) {
            return std::unexpected(text.error());
        }
        suffix = std::move(*text);
    }
    return nlohmann::json(last_element(*path, suffix));
}

CommandResult path_is_absolute(const CommandCall& call) {
    return with_path_argument(call, "is_absolute",
                              [](const std::string& path) { return path.starts_with('/'); });
}

} // namespace tolvarin
