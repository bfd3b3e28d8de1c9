/*
 * Decides whether a command call may proceed. A denial matching the call's origin refuses it.
 * Otherwise the grants under its key are filtered by origin and by web view or window label, and
 * the grants that remain are returned for scope lookup.
 */
#include "acl/access_list.h"

#include "acl/glob.h"

#include <algorithm>

namespace tolvarin {
namespace {

// A local entry matches only local calls and a remote one only remote calls; only when both are
// remote does the entry's url act as a glob over the call's address.
bool origin_matches(const CallOrigin& entry, const CallOrigin& call) {
    if (entry.local || call.local) {
        return entry.local == call.local;
    }
    return glob_match(entry.url, call.url);
}

bool any_pattern_matches(const std::vector<std::string>& patterns, std::string_view label) {
    return std::ranges::any_of(patterns,
                               [&](const std::string& pattern) { return glob_match(pattern, label); });
}

} // namespace

CallOrigin CallOrigin::of_page(std::string_view page_address) {
    if (page_address.starts_with(local_page_prefix)) {
        return CallOrigin{};
    }
    return CallOrigin{false, std::string(page_address)};
}

std::expected<std::vector<AccessEntry>, AccessRefusal> check_command_access(const ResolvedAccessList& list,
                                                                            std::string_view command_key,
                                                                            std::string_view window_label,
                                                                            std::string_view webview_label,
                                                                            const CallOrigin& origin) {
    // Denials are checked first and ignore window and web view labels, so a matching denial
    // overrides every grant for that key.
    if (auto denied = list.denied_commands.find(command_key); denied != list.denied_commands.end()) {
        const bool applies = std::ranges::any_of(
            denied->second, [&](const AccessEntry& entry) { return origin_matches(entry.origin, origin); });
        if (applies) {
            return std::unexpected(AccessRefusal::denied);
        }
    }
    const auto allowed = list.allowed_commands.find(command_key);
    if (allowed == list.allowed_commands.end()) {
        return std::unexpected(AccessRefusal::not_listed);
    }
    std::vector<AccessEntry> granted;
    // An entry grants only if its origin matches and at least one of its web view or window
    // patterns does; an entry with both lists empty never grants.
    for (const AccessEntry& entry : allowed->second) {
        if (origin_matches(entry.origin, origin) && (any_pattern_matches(entry.webviews, webview_label) ||
                                                     any_pattern_matches(entry.windows, window_label))) {
            granted.push_back(entry);
        }
    }
    if (granted.empty()) {
        return std::unexpected(AccessRefusal::no_matching_entry);
    }
    return granted;
}

} // namespace tolvarin
