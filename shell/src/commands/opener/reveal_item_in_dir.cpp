/*
 * Checks a list of paths and asks the file manager to show all of them in one request, turning
 * each path into a percent-encoded file address.
 */
#include "commands/opener/reveal_item_in_dir.h"

#include "bridge/read_args.h"

#include <filesystem>
#include <system_error>

namespace tolvarin {
namespace {

// The "file://" address of an absolute path: every byte outside the unreserved set and "/" as %XX.
std::string file_uri(const std::string& path) {
    constexpr const char* hex = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                           byte == '~' || byte == '/';
        if (plain) {
            uri += c;
        } else {
            uri += '%';
            uri += hex[byte >> 4];
            uri += hex[byte & 0x0F];
        }
    }
    return uri;
}

} // namespace

CommandResult opener_reveal_item_in_dir(const CommandCall& call, DesktopServices& desktop) {
    struct Args {
        std::vector<std::string> paths;
    };
    const auto args = read_args<Args>(call, arg("paths", &Args::paths));
    if (!args) {
        return std::unexpected(args.error());
    }
    std::vector<std::string> uris;
    uris.reserve(args->paths.size());
    // Any bad path fails the whole call before the file manager is asked, so nothing is shown.
    for (const auto& given : args->paths) {
        if (given.empty()) {
            return std::unexpected(std::string("cannot make an empty path absolute"));
        }
        // An embedded NUL is refused here, before the path reaches the filesystem calls.
        if (given.find('\0') != std::string::npos) {
            return std::unexpected(std::string("paths cannot contain NULs"));
        }
        std::error_code error;
        // A relative path resolves against the process's current folder: "docs/a.txt" with current
        // folder /home/u gives /home/u/docs/a.txt.
        const std::filesystem::path absolute = std::filesystem::absolute(given, error);
        if (error) {
            return std::unexpected(error.message());
        }
        // If the check itself fails, it sets error, but the answer is the same as for a missing
        // path.
        if (!std::filesystem::exists(absolute, error)) {
            return std::unexpected(std::string("path doesn't exist"));
        }
        // Only a root such as "/" has no relative part, and it has no parent folder to show it in.
        if (!absolute.has_relative_path()) {
            return std::unexpected("Path doesn't have a parent: " + absolute.string());
        }
        uris.push_back(file_uri(absolute.string()));
    }
    if (auto shown = desktop.show_items(uris); !shown) {
        return std::unexpected(shown.error());
    }
    return nlohmann::json(nullptr);
}

} // namespace tolvarin
