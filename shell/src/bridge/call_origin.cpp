/*
 * Derives an address's origin the way an Origin header writes it. A bridge-scheme call is placed
 * only when its header and the committed top-frame page share that origin; the caller is then the
 * full committed address, path included.
 */
#include "bridge/call_origin.h"

#include "text/ascii_case.h"
#include "text/uri_scheme.h"

namespace tolvarin {
namespace {

// Only http, ws, https and wss have a default port here; for any other scheme a given port always
// stays in the origin.
std::string_view default_port(std::string_view scheme) {
    if (scheme == "http" || scheme == "ws") {
        return "80";
    }
    if (scheme == "https" || scheme == "wss") {
        return "443";
    }
    return {};
}

} // namespace

std::optional<std::string> origin_of_address(std::string_view address) {
    const std::size_t colon = address.find("://");
    if (colon == std::string_view::npos || !is_uri_scheme(address.substr(0, colon))) {
        return std::nullopt;
    }
    const std::string scheme = ascii_lowercase(address.substr(0, colon));
    if (scheme == "file") {
        return std::nullopt;
    }
    std::string_view authority = address.substr(colon + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    // rfind, so the last '@' ends the user info: "u:p@host:8080" leaves "host:8080".
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    std::string_view host = authority;
    std::string_view port;
    // A colon after the closing bracket of an IPv6 host, or anywhere in another host, starts the port.
    const std::size_t host_end = authority.starts_with('[') ? authority.find(']') : 0;
    if (host_end == std::string_view::npos) {
        return std::nullopt;
    }
    if (const std::size_t port_colon = authority.find(':', host_end); port_colon != std::string_view::npos) {
        host = authority.substr(0, port_colon);
        port = authority.substr(port_colon + 1);
    }
    if (host.empty()) {
        return std::nullopt;
    }
    std::string origin = scheme + "://" + ascii_lowercase(host);
    if (!port.empty() && port != default_port(scheme)) {
        origin.append(":").append(port);
    }
    return origin;
}

std::optional<std::string> scheme_caller(std::string_view committed_address,
                                         const std::string* origin_header) {
    if (origin_header == nullptr) {
        return std::nullopt;
    }
    const auto committed = origin_of_address(committed_address);
    const auto claimed = origin_of_address(*origin_header);
    // A committed address without an origin never matches, even when the header, such as "null",
    // has none either.
    if (!committed || committed != claimed) {
        return std::nullopt;
    }
    return std::string(committed_address);
}

} // namespace tolvarin
