/*
 * Opens an address from the page with the desktop's default handler, but only when the scope
 * allows it and no program is named. Otherwise it refuses, echoing the address and any named
 * program.
 */
#include "commands/opener/open_url.h"

#include "bridge/page_echo.h"
#include "bridge/read_args.h"

namespace tolvarin {

CommandResult opener_open_url(const CommandCall& call, const UrlScopeCheck& in_scope,
                              DesktopServices& desktop) {
    struct Args {
        std::string url;
        std::optional<std::string> with;
    };
    const auto args = read_args<Args>(call, arg("url", &Args::url), arg("with", &Args::with));
    if (!args) {
        return std::unexpected(args.error());
    }
    // Naming a program is refused even for an allowed address. The refusal then reads "Not allowed
    // to open url … with …".
    if (!args->with && in_scope(args->url)) {
        if (auto opened = desktop.open_uri(args->url); !opened) {
            return std::unexpected(opened.error());
        }
        return nlohmann::json(nullptr);
    }
    std::string refusal = "Not allowed to open url " + echo_text(args->url);
    if (args->with) {
        refusal += " with " + echo_text(*args->with);
    }
    return std::unexpected(refusal);
}

} // namespace tolvarin
