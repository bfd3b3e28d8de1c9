#pragma once

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvarin {

// Where a call comes from. Local: a page the shell served itself under its private file scheme. Remote: any
// other page; in an `AccessEntry` `url` is the address pattern a page must match, in a call it is the page's
// address.
struct CallOrigin {
    bool local = true;
    std::string url;

    // The origin of a call from the page at this address (the web view's current address).
    static CallOrigin of_page(std::string_view page_address);

    bool operator==(const CallOrigin&) const = default;
};

// The address prefix of the shell's own pages.
inline constexpr std::string_view local_page_prefix = "tolvarin://localhost/";

// One grant of a command key.
struct AccessEntry {
    CallOrigin origin;
    std::vector<std::string> windows;  // glob patterns over the calling window's label
    std::vector<std::string> webviews; // glob patterns over the calling web view's label
    std::optional<std::uint64_t> scope_id;

    bool operator==(const AccessEntry&) const = default;
};

// One scope pattern: `field` is "path" (a path pattern that may begin with a folder variable such as
// "$DOWNLOAD") or "url" (an address pattern).
struct ScopeEntry {
    std::string field;
    std::string pattern;

    bool operator==(const ScopeEntry&) const = default;
};

struct ScopeSet {
    std::vector<ScopeEntry> allowed;
    std::vector<ScopeEntry> denied;

    bool operator==(const ScopeSet&) const = default;
};

// The scope that limits the file-system grants to the Downloads folder.
inline constexpr std::uint64_t DOWNLOADS_SCOPE = 1;

// The compiled-in grants per command key. Keys are "plugin:" + group + "|" + command; maps are ordered by
// byte-wise comparison of their keys. Read-only after start.
struct ResolvedAccessList {
    std::map<std::string, std::vector<AccessEntry>, std::less<>> allowed_commands;
    std::map<std::string, std::vector<AccessEntry>, std::less<>> denied_commands;
    std::map<std::uint64_t, ScopeSet> command_scopes;
    std::map<std::string, ScopeSet, std::less<>> global_scopes;
    // When set, the application's own commands (keys without "plugin:") from local pages are checked too.
    bool check_own_commands = false;

    bool operator==(const ResolvedAccessList&) const = default;
};

enum class AccessRefusal {
    denied,            // a denial matches the call's origin
    not_listed,        // no grant names the key
    no_matching_entry, // grants exist, but none for this origin, window or web view
};

// The grants that let this call through, in stored order, or why there are none.
std::expected<std::vector<AccessEntry>, AccessRefusal>
check_command_access(const ResolvedAccessList& list, std::string_view command_key,
                     std::string_view window_label, std::string_view webview_label, const CallOrigin& origin);

// The list this shell is built with: for window "main", local pages only, the 97 keys of the core default
// set, the opener default set and fs `allow-write-file`, the last limited to `DOWNLOADS_SCOPE`.
ResolvedAccessList build_resolved_access_list();

} // namespace tolvarin
