#pragma once

#if TOLVARIN_AUTOMATION

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace tolvarin {

// Test builds only. Lets a WebDriver session (started by WebKitWebDriver through the remote inspector)
// drive the main web view, which must have been created as controlled by automation.
void allow_automation(WebKitWebContext* context, WebKitWebView* main_web_view);

// Test builds only. With TOLVARIN_EXIT_AFTER_LOAD set in the environment, closes the window as soon as its
// first page has finished loading, so that a benchmark can time start-up by the process's run time.
void close_after_first_load_if_asked(WebKitWebView* web_view, GtkWidget* window);

} // namespace tolvarin

#endif
