#pragma once

#include <string>
#include <webkit2/webkit2.h>

namespace tolvarin {

// Keeps, on the web view, the address of the page last committed in its top frame. The view's own address
// already names a page while it is still being loaded, so calls are placed by this one instead: it changes
// only once the new page has replaced the old, before any of the new page's scripts run.
void track_committed_page(WebKitWebView* view);

// The address committed in the view's top frame; "" before the first commit. Main thread only.
std::string committed_page(WebKitWebView* view);

} // namespace tolvarin
