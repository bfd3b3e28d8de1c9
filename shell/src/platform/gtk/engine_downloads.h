#pragma once

#include <webkit2/webkit2.h>

namespace tolvarin {

// Keeps the web view from saving files on its own: every download the engine starts is cancelled before it
// has a destination, and a response the view cannot show, or one that asks to be saved, is dropped instead of
// turning into a download. Files reach the disk through the file commands only, which the access list guards.
void refuse_engine_downloads(WebKitWebContext* context, WebKitWebView* view);

} // namespace tolvarin
