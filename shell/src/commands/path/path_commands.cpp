/*
 * Implements the `path` group commands: each reads its arguments from the call with read_args,
 * returns a failed read's error unchanged, and otherwise answers the JSON of a lexical path
 * operation. The single-path commands share with_path_argument; resolve_directory instead turns a
 * folder number into a BaseFolder and asks the given FolderResolver, and resolve starts from the
 * process's current folder.
 */
#include "commands/path/path_commands.h"

#include "bridge/read_args.h"
#include "commands/path/lexical.h"

#include <filesystem>
#include <system_error>

namespace tolvarin {
namespace {

struct PathArgs {
    std::string path;
};

struct PathListArgs {
    std::vector<std::string> paths;
};

// Answers `transform` of the text argument `path`, or the argument refusal.
template <typename Transform> CommandResult with_path_argument(const CommandCall& call, Transform transform) {
    // Used by the commands that take only a "path" text; basename reads its optional "ext" itself.
    auto args = read_args<PathArgs>(call, arg("path", &PathArgs::path));
    if (!args) {
        return std::unexpected(args.error());
    }
    return nlohmann::json(transform(args->path));
}

} // namespace

CommandResult path_resolve_directory(const CommandCall& call, const FolderResolver& folders) {
    struct Args {
        std::int64_t directory = 0;
    };
    auto args = read_args<Args>(call, arg("directory", &Args::directory));
    if (!args) {
        return std::unexpected(args.error());
    }
    // A number outside 1 to 23 and a folder this system cannot supply both give the same "unknown
    // path" refusal.
    const auto folder = base_folder_from_number(args->directory);
    auto path = folder ? folders.resolve(*folder) : std::nullopt;
    if (!path) {
        return std::unexpected(std::string("unknown path"));
    }
    return nlohmann::json(std::move(*path));
}

CommandResult path_join(const CommandCall& call) {
    auto args = read_args<PathListArgs>(call, arg("paths", &PathListArgs::paths));
    if (!args) {
        return std::unexpected(args.error());
    }
    return nlohmann::json(join_lexically(args->paths));
}

CommandResult path_resolve(const CommandCall& call) {
    auto args = read_args<PathListArgs>(call, arg("paths", &PathListArgs::paths));
    if (!args) {
        return std::unexpected(args.error());
    }
    std::error_code error;
    // The error form of current_path is used so that a failure becomes a refusal carrying the
    // system message instead of an exception.
    const auto current = std::filesystem::current_path(error);
    if (error) {
        return std::unexpected(error.message());
    }
    // current_path is absolute, so the result is absolute even when every part is relative.
    return nlohmann::json(resolve_lexically(args->paths, current.string()));
}

CommandResult path_normalize(const CommandCall& call) {
    return with_path_argument(call, [](const std::string& path) { return normalize_lexically(path); });
}

CommandResult path_dirname(const CommandCall& call) {
    return with_path_argument(call, [](const std::string& path) { return parent_lexically(path); });
}

CommandResult path_extname(const CommandCall& call) {
    return with_path_argument(call, [](const std::string& path) { return extension_of(path); });
}

CommandResult path_basename(const CommandCall& call) {
    struct Args {
        std::string path;
        std::optional<std::string> ext;
    };
    auto args = read_args<Args>(call, arg("path", &Args::path), arg("ext", &Args::ext));
    if (!args) {
        return std::unexpected(args.error());
    }
    // Without "ext" the suffix is empty and the name is returned whole.
    return nlohmann::json(last_element(args->path, args->ext.value_or("")));
}

CommandResult path_is_absolute(const CommandCall& call) {
    // Judged by the text alone: only a leading "/" counts, so "" and "./a" are not absolute.
    return with_path_argument(call, [](const std::string& path) { return path.starts_with('/'); });
}

} // namespace tolvarin
