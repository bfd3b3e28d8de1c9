/*
 * Builds the `webview` group over a host that the handlers reference but do not own.
 * get_all_webviews lists every web view with its window. webview_position and webview_size go
 * through webview_query, which resolves the target label, looks it up in a fresh list from the
 * host and applies a projection. internal_toggle_devtools passes the label to the host and relays
 * its failure text.
 */
#include "commands/webview/webview_group.h"

#include "bridge/page_echo.h"
#include "commands/window/target_label.h"
#include "commands/window/window_json.h"

#include <algorithm>
#include <functional>
#include <string>

namespace tolvarin {
namespace {

using nlohmann::json;

CommandHandler webview_query(WindowHost& host, std::function<json(const WebviewState&)> query) {
    // host is captured by reference, so it must outlive every handler; the projection is moved
    // into the closure.
    return answer_now([&host, query = std::move(query)](const CommandCall& call) -> CommandResult {
        const auto wanted = target_label(call, call.webview_label);
        if (!wanted) {
            return std::unexpected(wanted.error());
        }
        // The list is fetched anew on each call, so the answer reflects the web views of that
        // moment.
        const auto webviews = host.webviews();
        // Matches on the label field; if labels repeat, the first in the host's order wins.
        const auto found = std::ranges::find(webviews, *wanted, &WebviewState::label);
        if (found == webviews.end()) {
            return std::unexpected("no web view is labelled " + echo_text(*wanted));
        }
        return query(*found);
    });
}

} // namespace

CommandGroup make_webview_group(WindowHost& host) {
    CommandGroup group("webview");
    // Answers an array of {label, windowLabel} objects, empty when the host has none; the call's
    // arguments are not read.
    group.add("get_all_webviews", answer_now([&host](const CommandCall&) -> CommandResult {
                  json webviews = json::array();
                  for (const WebviewState& webview : host.webviews()) {
                      webviews.push_back({{"label", webview.label}, {"windowLabel", webview.window_label}});
                  }
                  return webviews;
              }));
    group.add("webview_position",
              webview_query(host, [](const WebviewState& w) { return position_json(w.position); }));
    group.add("webview_size", webview_query(host, [](const WebviewState& w) { return size_json(w.size); }));
    group.add("internal_toggle_devtools", answer_now([&host](const CommandCall& call) -> CommandResult {
                  const auto label = target_label(call, call.webview_label);
                  if (!label) {
                      return std::unexpected(label.error());
                  }
                  // No lookup happens here: an unknown label is left for toggle_devtools to report
                  // as its failure.
                  auto toggled = host.toggle_devtools(*label);
                  if (!toggled) {
                      return std::unexpected(toggled.error());
                  }
                  return json(nullptr);
              }));
    return group;
}

} // namespace tolvarin
