#pragma once

#include "platform/uri_scheme.h"

#include <webkit2/webkit2.h>

namespace tolvarin {

// Answers the scheme's requests in the context's web views through its handler, and lets pages use the
// scheme like https: a secure context, reachable by CORS requests from the shell's other schemes.
void register_uri_scheme(WebKitWebContext* context, UriScheme scheme);

} // namespace tolvarin
