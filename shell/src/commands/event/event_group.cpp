/*
 * Keeps one registry of page event listeners, guarded by a mutex because commands arrive on
 * several threads, and builds the event group on it. listen records a listener under the calling
 * view's labels and runs a script in that view to add it. emit and emit_to ask the registry which
 * web views listen for the name, optionally narrowed to a target label, and run one dispatch
 * script in each. unlisten only drops the registry entry and runs no script in the page.
 */
#include "commands/event/event_group.h"

#include "bridge/bridge_protocol.h"
#include "bridge/json_text.h"
#include "bridge/page_scripts.h"
#include "bridge/read_args.h"
#include "text/ascii_case.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace tolvarin {
namespace {

using nlohmann::json;

struct Listener {
    std::uint32_t id = 0;
    std::string event;
    std::string window_label;
    std::string webview_label;
};

// The listeners of all pages. Commands may arrive from several threads.
class ListenerRegistry {
  public:
    std::uint32_t add(std::string event, std::string window_label, std::string webview_label) {
        std::lock_guard lock(mutex_);
        // Ids count up from 1 across all events and pages, so 0 never names a listener.
        const std::uint32_t id = ++last_id_;
        listeners_.push_back({id, std::move(event), std::move(window_label), std::move(webview_label)});
        return id;
    }

    void remove(std::string_view event, std::uint32_t id) {
        std::lock_guard lock(mutex_);
        // Both the id and the event name must match, so an id given under another name removes
        // nothing. A pair that is not found is ignored.
        std::erase_if(listeners_, [&](const Listener& l) { return l.id == id && l.event == event; });
    }

    // The web views with a listener for the event, each once, limited to `target` when given.
    std::set<std::string> listening_webviews(std::string_view event,
                                             const std::optional<std::string>& target) {
        std::lock_guard lock(mutex_);
        std::set<std::string> webviews;
        for (const Listener& listener : listeners_) {
            if (listener.event == event &&
                (!target || listener.webview_label == *target || listener.window_label == *target)) {
                webviews.insert(listener.webview_label);
            }
        }
        return webviews;
    }

  private:
    std::mutex mutex_;
    std::vector<Listener> listeners_;
    std::uint32_t last_id_ = 0;
};

// Each argument is written as JSON text. For example, ("add", ["a", 3, 7]) gives window.<bridge
// object>.event.add("a", 3, 7);
std::string page_event_call(std::string_view function, const json& arguments) {
    std::string script = "window." + std::string(bridge_object) + ".event." + std::string(function) + "(";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        script += (i > 0 ? ", " : "") + json_text(arguments[i]);
    }
    return script + ");";
}

// An event name, refused unless it holds only the characters pages may use in one.
struct EventName {
    std::string text;

    static std::expected<EventName, std::string> read(const CommandCall& call, std::string_view command,
                                                      std::string_view argument) {
        auto name = string_arg(call, command, argument);
        if (!name) {
            return std::unexpected(name.error());
        }
        // An empty name is refused, and so is a name with any other character, such as "a.b" or "a
        // b".
        const bool valid = !name->empty() && std::ranges::all_of(*name, [](char c) {
            return is_ascii_alnum(c) || c == '-' || c == '/' || c == ':' || c == '_';
        });
        if (!valid) {
            return std::unexpected(invalid_args(
                command, argument, "event names hold only letters, digits, `-`, `/`, `:` and `_`"));
        }
        return EventName{std::move(*name)};
    }
};

struct EmitArgs {
    std::optional<std::string> target;
    EventName event;
    std::optional<json> payload;
};

CommandResult emit(WindowHost& host, ListenerRegistry& registry, const EmitArgs& args) {
    const std::string& event = args.event.text;
    // One script serves all listening views, and a missing payload is sent as null.
    const std::string script =
        page_event_call("dispatch", json::array({event, args.payload.value_or(nullptr)}));
    // With no listener the event reaches no page, and emit still answers null.
    for (const std::string& webview : registry.listening_webviews(event, args.target)) {
        host.evaluate_script(webview, script);
    }
    return json(nullptr);
}

} // namespace

CommandGroup make_event_group(WindowHost& host) {
    // The four handlers share the registry, which lives as long as any of them.
    auto registry = std::make_shared<ListenerRegistry>();
    CommandGroup group("event", event_page_script());
    group.add("listen", answer_now([&host, registry](const CommandCall& call) -> CommandResult {
                  struct Args {
                      EventName event;
                      std::uint32_t handler = 0;
                  };
                  const auto args =
                      read_args<Args>(call, arg("event", &Args::event), arg("handler", &Args::handler));
                  if (!args) {
                      return std::unexpected(args.error());
                  }
                  const std::string& event = args->event.text;
                  // The labels come from the call rather than from its arguments, so a page can
                  // only add listeners for its own view.
                  const std::uint32_t id = registry->add(event, call.window_label, call.webview_label);
                  // The add script goes only to the calling view, carrying the registry's id and
                  // the page's handler number.
                  host.evaluate_script(call.webview_label,
                                       page_event_call("add", json::array({event, id, args->handler})));
                  return json(id);
              }));
    group.add("unlisten", answer_now([registry](const CommandCall& call) -> CommandResult {
                  struct Args {
                      EventName event;
                      std::uint32_t event_id = 0;
                  };
                  const auto args =
                      read_args<Args>(call, arg("event", &Args::event), arg("eventId", &Args::event_id));
                  if (!args) {
                      return std::unexpected(args.error());
                  }
                  // Only the registry entry goes; the page's own side is not told.
                  registry->remove(args->event.text, args->event_id);
                  return json(nullptr);
              }));
    group.add("emit", answer_now([&host, registry](const CommandCall& call) -> CommandResult {
                  const auto args = read_args<EmitArgs>(call, arg("event", &EmitArgs::event),
                                                        arg("payload", &EmitArgs::payload));
                  if (!args) {
                      return std::unexpected(args.error());
                  }
                  // With no target, every view with a listener for the event is reached.
                  return emit(host, *registry, *args);
              }));
    // The target comes first: an emit_to without one is refused for it, whatever else is wrong.
    group.add("emit_to", answer_now([&host, registry](const CommandCall& call) -> CommandResult {
                  struct Args {
                      std::string target;
                      EventName event;
                      std::optional<json> payload;
                  };
                  const auto args =
                      read_args<Args>(call, arg("target", &Args::target), arg("event", &Args::event),
                                      arg("payload", &Args::payload));
                  if (!args) {
                      return std::unexpected(args.error());
                  }
                  // Here the target is always set, so only the views or windows of that label are
                  // reached.
                  return emit(host, *registry, EmitArgs{args->target, args->event, args->payload});
              }));
    return group;
}

} // namespace tolvarin
