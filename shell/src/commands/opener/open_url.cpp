#include "commands/opener/open_url.h"

#include "bridge/page_echo.h"

namespace tolvarin {

CommandResult opener_open_url(const CommandCall& call, const UrlScopeCheck& in_scope,
                              DesktopServices& desktop) {
    auto url = string_arg(call, "open_url", "url");
    if (!url) {
        return std::unexpected(url.error());
    }
    auto program = optional_arg(call, "open_url", "with");
    if (!program) {
        return std::unexpected(program.error());
    }
    std::string with;
    if (*program) {
        auto text = string_arg(call, "open_url", "with");
        if (!text) {
            return std::unexpected(text.error());
        }
        with = std::move(*text);
    }
    if (!*program && in_scope(*url)) {
        if (auto opened = desktop.open_uri(*url); !opened) {
            return std::unexpected(opened.error());
        }
        return nlohmann::json(nullptr);
    }
    std::string refusal = "Not allowed to open url " + echo_text(*url);
    if (*program) {
        refusal += " with " + echo_text(with);
    }
    return std::unexpected(refusal);
}

} // namespace tolvarin
