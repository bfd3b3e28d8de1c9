#include "commands/event/event_group.h"

#include "bridge/bridge_protocol.h"
#include "bridge/json_text.h"
#include "bridge/page_scripts.h"
#include "commands/resource_args.h"

#include <algorithm>
#include <cctype>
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
        const std::uint32_t id = ++last_id_;
        listeners_.push_back({id, std::move(event), std::move(window_label), std::move(webview_label)});
        return id;
    }

    void remove(std::string_view event, std::uint32_t id) {
        std::lock_guard lock(mutex_);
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

std::string page_event_call(std::string_view function, const json& arguments) {
    std::string script = "window." + std::string(bridge_object) + ".event." + std::string(function) + "(";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        script += (i > 0 ? ", " : "") + json_text(arguments[i]);
    }
    return script + ");";
}

std::expected<std::string, std::string> event_name(const CommandCall& call, std::string_view command) {
    auto name = string_arg(call, command, "event");
    if (!name) {
        return name;
    }
    const bool valid = !name->empty() && std::ranges::all_of(*name, [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '/' || c == ':' || c == '_';
    });
    if (!valid) {
        return std::unexpected(
            invalid_args(command, "event", "event names hold only letters, digits, `-`, `/`, `:` and `_`"));
    }
    return name;
}

CommandResult emit(WindowHost& host, ListenerRegistry& registry, const CommandCall& call,
                   std::string_view command, const std::optional<std::string>& target) {
    auto event = event_name(call, command);
    if (!event) {
        return std::unexpected(event.error());
    }
    auto payload = optional_arg(call, command, "payload");
    if (!payload) {
        return std::unexpected(payload.error());
    }
    const std::string script = page_event_call("dispatch", json::array({*event, payload->value_or(nullptr)}));
    for (const std::string& webview : registry.listening_webviews(*event, target)) {
        host.evaluate_script(webview, script);
    }
    return json(nullptr);
}

} // namespace

CommandGroup make_event_group(WindowHost& host) {
    auto registry = std::make_shared<ListenerRegistry>();
    CommandGroup group("event", event_page_script());
    group.add("listen", answer_now([&host, registry](const CommandCall& call) -> CommandResult {
                  auto event = event_name(call, "listen");
                  if (!event) {
                      return std::unexpected(event.error());
                  }
                  auto handler = u32_arg(call, "listen", "handler");
                  if (!handler) {
                      return std::unexpected(handler.error());
                  }
                  const std::uint32_t id = registry->add(*event, call.window_label, call.webview_label);
                  host.evaluate_script(call.webview_label,
                                       page_event_call("add", json::array({*event, id, *handler})));
                  return json(id);
              }));
    group.add("unlisten", answer_now([registry](const CommandCall& call) -> CommandResult {
                  auto event = event_name(call, "unlisten");
                  if (!event) {
                      return std::unexpected(event.error());
                  }
                  auto id = u32_arg(call, "unlisten", "eventId");
                  if (!id) {
                      return std::unexpected(id.error());
                  }
                  registry->remove(*event, *id);
                  return json(nullptr);
              }));
    group.add("emit", answer_now([&host, registry](const CommandCall& call) -> CommandResult {
                  return emit(host, *registry, call, "emit", std::nullopt);
              }));
    group.add("emit_to", answer_now([&host, registry](const CommandCall& call) -> CommandResult {
                  auto target = string_arg(call, "emit_to", "target");
                  if (!target) {
                      return std::unexpected(target.error());
                  }
                  return emit(host, *registry, call, "emit_to", *target);
              }));
    return group;
}

} // namespace tolvarin
