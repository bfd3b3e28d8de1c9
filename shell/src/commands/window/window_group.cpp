/*
 * Builds the `window` group. It has twenty window queries that share one lookup path, monitor and
 * pointer queries answered straight from the host, a guarded maximise toggle, and two commands
 * that always fail. Each query goes through window_query, which resolves the target label, fetches
 * a WindowState snapshot from the host and hands it to a projection that turns one field into
 * JSON. Every handler keeps a reference to the host, so the host must outlive the group.
 */
#include "commands/window/window_group.h"

#include "bridge/page_scripts.h"
#include "bridge/read_args.h"
#include "commands/unsupported_command.h"
#include "commands/window/target_label.h"
#include "commands/window/window_json.h"

#include <functional>
#include <string>

namespace tolvarin {
namespace {

using nlohmann::json;
using WindowQuery = std::function<json(const WindowState&)>;

std::string no_window(std::string_view label) {
    return "no window is labelled " + std::string(label);
}

// The label is the call's argument or the caller's window. An unknown label answers "no window is
// labelled" with that label; a known one answers the projection of its state.
CommandHandler window_query(WindowHost& host, WindowQuery query) {
    return answer_now([&host, query = std::move(query)](const CommandCall& call) -> CommandResult {
        auto label = target_label(call, call.window_label);
        if (!label) {
            return std::unexpected(label.error());
        }
        const auto state = host.window(*label);
        if (!state) {
            return std::unexpected(no_window(*label));
        }
        return query(*state);
    });
}

// Returns a copy of the first monitor whose rectangle holds the point. Left and top edges count as
// inside, right and bottom as outside. A 1920-wide monitor at x 0 holds 1919.5 but not 1920, which
// falls to a neighbour starting at 1920. Where monitors overlap, the earlier in the list wins.
std::optional<MonitorInfo> monitor_at(const std::vector<MonitorInfo>& monitors, double x, double y) {
    for (const MonitorInfo& monitor : monitors) {
        const double left = monitor.position.x;
        const double top = monitor.position.y;
        if (x >= left && x < left + monitor.size.width && y >= top && y < top + monitor.size.height) {
            return monitor;
        }
    }
    return std::nullopt;
}

// No theme becomes JSON null; otherwise dark maps to "dark" and light to "light".
json theme_json(const std::optional<Theme>& theme) {
    if (!theme) {
        return nullptr;
    }
    return *theme == Theme::dark ? "dark" : "light";
}

} // namespace

CommandGroup make_window_group(WindowHost& host) {
    CommandGroup group("window", window_page_script());
    // Captures group and host by reference; it is only called while the group is built here.
    const auto query = [&](std::string command, WindowQuery answer) {
        group.add(std::move(command), window_query(host, std::move(answer)));
    };
    query("title", [](const WindowState& s) { return json(s.title); });
    query("inner_position", [](const WindowState& s) { return position_json(s.inner_position); });
    query("outer_position", [](const WindowState& s) { return position_json(s.outer_position); });
    query("inner_size", [](const WindowState& s) { return size_json(s.inner_size); });
    query("outer_size", [](const WindowState& s) { return size_json(s.outer_size); });
    query("scale_factor", [](const WindowState& s) { return json(s.scale_factor); });
    query("theme", [](const WindowState& s) { return theme_json(s.theme); });
    query("current_monitor", [](const WindowState& s) { return optional_monitor_json(s.current_monitor); });
    query("is_fullscreen", [](const WindowState& s) { return json(s.fullscreen); });
    query("is_minimized", [](const WindowState& s) { return json(s.minimized); });
    query("is_maximized", [](const WindowState& s) { return json(s.maximized); });
    query("is_focused", [](const WindowState& s) { return json(s.focused); });
    query("is_decorated", [](const WindowState& s) { return json(s.decorated); });
    query("is_resizable", [](const WindowState& s) { return json(s.resizable); });
    query("is_maximizable", [](const WindowState& s) { return json(s.maximizable); });
    query("is_minimizable", [](const WindowState& s) { return json(s.minimizable); });
    query("is_closable", [](const WindowState& s) { return json(s.closable); });
    query("is_visible", [](const WindowState& s) { return json(s.visible); });
    query("is_enabled", [](const WindowState& s) { return json(s.enabled); });
    query("is_always_on_top", [](const WindowState& s) { return json(s.always_on_top); });

    // Answers the host's window labels as a JSON array of strings.
    group.add("get_all_windows", answer_now([&host](const CommandCall&) -> CommandResult {
                  return json(host.window_labels());
              }));
    // Each monitor becomes an object through monitor_json; with no monitors the answer is an empty
    // array, not null.
    group.add("available_monitors", answer_now([&host](const CommandCall&) -> CommandResult {
                  json monitors = json::array();
                  for (const MonitorInfo& monitor : host.monitors()) {
                      monitors.push_back(monitor_json(monitor));
                  }
                  return monitors;
              }));
    group.add("primary_monitor", answer_now([&host](const CommandCall&) -> CommandResult {
                  return optional_monitor_json(host.primary_monitor());
              }));
    // Reads x and y as numbers and searches the host's monitors. A point outside every monitor
    // answers null, not an error.
    group.add("monitor_from_point", answer_now([&host](const CommandCall& call) -> CommandResult {
                  struct Args {
                      double x = 0;
                      double y = 0;
                  };
                  const auto point = read_args<Args>(call, arg("x", &Args::x), arg("y", &Args::y));
                  if (!point) {
                      return std::unexpected(point.error());
                  }
                  return optional_monitor_json(monitor_at(host.monitors(), point->x, point->y));
              }));
    // The host's empty answer becomes an error text rather than null.
    group.add("cursor_position", answer_now([&host](const CommandCall&) -> CommandResult {
                  const auto position = host.cursor_position();
                  if (!position) {
                      return std::unexpected(std::string("the desktop does not tell where the pointer is"));
                  }
                  return position_json(*position);
              }));
    group.add("internal_toggle_maximize", answer_now([&host](const CommandCall& call) -> CommandResult {
                  auto label = target_label(call, call.window_label);
                  if (!label) {
                      return std::unexpected(label.error());
                  }
                  // The window is looked up first, so an unknown label fails with the same text
                  // the queries use.
                  const auto state = host.window(*label);
                  if (!state) {
                      return std::unexpected(no_window(*label));
                  }
                  // A window the user may not resize keeps its size; the call still succeeds.
                  if (state->resizable && state->maximizable) {
                      host.toggle_maximize(*label);
                  }
                  return json(nullptr);
              }));
    // Both are handlers that always fail, each naming its command and the reason given here.
    group.add("activity_name", unsupported_command("windows here belong to no activity"));
    group.add("scene_identifier", unsupported_command("windows here belong to no scene"));
    return group;
}

} // namespace tolvarin
