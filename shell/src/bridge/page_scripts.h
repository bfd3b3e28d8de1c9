#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tolvarin {

// The bridge's own script for this launch: the bridge mode, the message sender holding the invocation key,
// the core functions (`invoke`, `runCallback`, `transformCallback`, `unregisterCallback`, `convertFileSrc`)
// and the page side of events. Rendered once at start-up.
std::string render_bridge_script(std::string_view invocation_key);

// The scripts a web view injects at document start into every page, in this order: the shell marker and
// bridge object, the labels, the bridge script, then the command groups' page scripts in registration order.
std::vector<std::string> render_page_scripts(std::string_view bridge_script, std::string_view window_label,
                                             std::string_view webview_label,
                                             std::span<const std::string> group_scripts);

// The page scripts of the command groups that have one.
std::string opener_page_script();
std::string path_page_script();
std::string event_page_script();
std::string window_page_script();

} // namespace tolvarin
