#include "bridge/dispatch.h"

#include "bridge/bridge_protocol.h"
#include "bridge/page_echo.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>

namespace tolvarin {
namespace {

// A short stand-in that tells keys apart in the error stream without writing the key itself.
std::string fingerprint(std::string_view key) {
    std::uint32_t hash = 2166136261U; // FNV-1a
    for (const char c : key) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619U;
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string text = "#";
    for (int shift = 28; shift >= 0; shift -= 4) {
        text += digits[(hash >> shift) & 0xFU];
    }
    return text + " (" + std::to_string(key.size()) + " characters)";
}

// Lets the first answer through and drops any later one, so a command that answers and then throws
// cannot answer twice.
Responder answer_once(Responder respond) {
    auto answered = std::make_shared<std::atomic_flag>();
    return [answered, respond = std::move(respond)](CommandResult result) {
        if (!answered->test_and_set()) {
            respond(std::move(result));
        }
    };
}

CommandResult refusal(std::string text) {
    return std::unexpected(std::move(text));
}

// A page-chosen text made safe for one line of the error stream: control characters escaped, kept short.
std::string printable(std::string_view text) {
    constexpr std::size_t limit = 200;
    std::string line;
    for (const char c : text.substr(0, limit)) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            line += '?';
        } else {
            line += c;
        }
    }
    if (text.size() > limit) {
        line += "...";
    }
    return line;
}

// Whether a call from `origin` may run `key` only with a grant of the access list: every command of a group,
// and every command from a page of elsewhere; the shell's own pages call the application's commands freely
// unless the list says otherwise. Fetching a large answer needs none: it hands out only what was stored for
// the page's own call.
bool needs_grant(const DispatchTargets& targets, std::string_view key, const CallOrigin& origin) {
    return key != channel_fetch_key &&
           (key.starts_with("plugin:") || !origin.local || targets.access_list.check_own_commands);
}

// The grants of a call, when it has the launch's key, a page and access to its command; nothing otherwise.
// A call that needs no grant passes with none. Both the admission of a body and the dispatch of a call decide
// here, so that a body is never kept for a call its dispatch would refuse.
std::optional<std::vector<AccessEntry>> granted_access(const DispatchTargets& targets,
                                                       const CommandCall& call) {
    if (!same_key(targets.invocation_key, call.invocation_key) || !call.origin) {
        return std::nullopt;
    }
    const CallOrigin origin = CallOrigin::of_page(*call.origin);
    if (!needs_grant(targets, call.key, origin)) {
        return std::vector<AccessEntry>{};
    }
    auto access =
        check_command_access(targets.access_list, call.key, call.window_label, call.webview_label, origin);
    if (!access) {
        return std::nullopt;
    }
    return std::move(*access);
}

// The call without its body, with the scopes its grant gives its command: what a command's own body checks
// are asked about. A part's bytes are not copied for them.
CommandCall checked_call(const DispatchTargets& targets, const CommandCall& call,
                         const std::vector<AccessEntry>& access, std::string_view group_name) {
    CommandCall checked{.key = call.key,
                        .callback_id = call.callback_id,
                        .error_id = call.error_id,
                        .payload = Bytes{},
                        .headers = call.headers,
                        .invocation_key = call.invocation_key,
                        .origin = call.origin,
                        .window_label = call.window_label,
                        .webview_label = call.webview_label,
                        .scopes = scopes_for_command(targets.access_list, group_name, access)};
    return checked;
}

} // namespace

bool same_key(std::string_view expected, std::string_view received) {
    unsigned difference = expected.size() == received.size() ? 0U : 1U;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const char r = i < received.size() ? received[i] : '\0';
        difference |= static_cast<unsigned char>(expected[i] ^ r);
    }
    return difference == 0;
}

std::expected<void, std::optional<std::string>> admit_call_body(const DispatchTargets& targets,
                                                                const CommandCall& call) {
    const auto access = granted_access(targets, call);
    if (!access) {
        return std::unexpected(std::nullopt);
    }
    if (!call.key.starts_with("plugin:")) {
        return {};
    }
    const auto [group_name, command_name] = plugin_names(call.key);
    const auto group = targets.groups.find(group_name);
    const BodyAdmission* admits = group ? group->find_body_admission(command_name) : nullptr;
    if (admits == nullptr) {
        return {};
    }
    // Refused as the command would have refused it, under the call's key when the admission fails.
    try {
        auto admitted = (*admits)(checked_call(targets, call, *access, group_name));
        if (!admitted) {
            return std::unexpected(std::move(admitted.error()));
        }
        return {};
    } catch (const std::exception& error) {
        return std::unexpected(echo_text(error.what()));
    } catch (...) {
        return std::unexpected(unknown_failure(call.key));
    }
}

bool admits_call_body(const DispatchTargets& targets, const CommandCall& call) {
    return admit_call_body(targets, call).has_value();
}

std::shared_ptr<BodySink> open_body_sink(const DispatchTargets& targets, const CommandCall& call,
                                         std::uint64_t length) {
    if (!call.key.starts_with("plugin:")) {
        return nullptr;
    }
    auto access = granted_access(targets, call);
    if (!access) {
        return nullptr;
    }
    const auto [group_name, command_name] = plugin_names(call.key);
    const auto group = targets.groups.find(group_name);
    const BodySinkOpener* opener = group ? group->find_body_sink(command_name) : nullptr;
    if (opener == nullptr || group->find(command_name) == nullptr) {
        return nullptr;
    }
    try {
        return (*opener)(checked_call(targets, call, *access, group_name), length);
    } catch (...) {
        return nullptr;
    }
}

void dispatch_command_call(const DispatchTargets& targets, CommandCall call, Responder respond) {
    if (!same_key(targets.invocation_key, call.invocation_key)) {
        targets.error_stream << "dropped the call of " << printable(call.key)
                             << ": wrong invocation key, expected the key "
                             << fingerprint(targets.invocation_key) << ", received "
                             << fingerprint(call.invocation_key) << "\n";
        return;
    }
    respond = answer_once(std::move(respond));
    const std::string not_allowed = "Command " + echo_text(call.key) + " not allowed by ACL";
    if (!call.origin) {
        respond(refusal(not_allowed));
        return;
    }

    auto granted = granted_access(targets, call);
    if (!granted) {
        respond(refusal(not_allowed));
        return;
    }
    const bool plugin = call.key.starts_with("plugin:");

    // The call goes to its handler whole; a failure it throws is still answered under the call's key.
    const std::string key = call.key;
    try {
        if (!plugin) {
            if (!targets.application_commands || !targets.application_commands(call, respond)) {
                respond(refusal("Command " + echo_text(call.key) + " not found"));
            }
            return;
        }
        const auto [group_name, command_name] = plugin_names(call.key);
        const auto group = targets.groups.find(group_name);
        if (!group) {
            respond(refusal("plugin " + echo_text(group_name) + " not found"));
            return;
        }
        const CommandHandler* handler = group->find(command_name);
        if (handler == nullptr) {
            respond(refusal("Command " + echo_text(command_name) + " not found"));
            return;
        }
        call.scopes = scopes_for_command(targets.access_list, group_name, *granted);
        (*handler)(std::move(call), respond);
    } catch (const std::exception& error) {
        respond(refusal(echo_text(error.what())));
    } catch (...) {
        respond(refusal(unknown_failure(key)));
    }
}

} // namespace tolvarin
