#pragma once

#include "bridge/command_call.h"
#include "commands/opener/desktop_services.h"

#include <functional>
#include <string_view>

namespace tolvarin {

// Whether the opener's scopes allow an address.
using UrlScopeCheck = std::function<bool(std::string_view url)>;

// `plugin:opener|open_url` {url, with (optional)}: opens an address the scope allows with the desktop's
// default handler for it. The scope's entries name no program, so a call that names one in `with` is
// refused like an address outside the scope: a page never picks the program that runs. Blocks until the
// desktop has taken the address: run it off the main thread. Answers null.
CommandResult opener_open_url(const CommandCall& call, const UrlScopeCheck& in_scope,
                              DesktopServices& desktop);

} // namespace tolvarin
