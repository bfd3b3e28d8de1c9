#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tolvarin {

// The origin of an address as a page's Origin header writes it: scheme "://" host, with the port only when it
// is not the scheme's default, scheme and host in lower case. Nothing for an address without such an origin
// (about:, data:, file: and the like, whose pages send "null").
std::optional<std::string> origin_of_address(std::string_view address);

// The address of the page that made a call of the bridge scheme: the page committed in the top frame, when
// the request's Origin header names that page's origin. Nothing when the header is missing or "null", when
// nothing is committed yet, or when the two differ: the call then comes from a frame of another site or from
// a page the web view is leaving or entering, and cannot be placed.
std::optional<std::string> scheme_caller(std::string_view committed_address,
                                         const std::string* origin_header);

} // namespace tolvarin
