#pragma once

#include "platform/gtk/gobject_ptr.h"
#include "platform/uri_scheme.h"

#include <string>
#include <vector>
#include <webkit2/webkit2.h>

namespace tolvarin {

// The web context of the shell's web views: a profile under the user's XDG data and cache folders in
// folders named profile_name, where local storage and cookies outlive the process (ephemeral: kept in
// memory only), with the shell's schemes registered.
GObjectPtr<WebKitWebContext> create_web_context(const std::string& profile_name, bool ephemeral,
                                                std::vector<UriScheme> schemes);

} // namespace tolvarin
