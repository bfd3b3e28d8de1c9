#include "assets/request_path.h"

#include "assets/utf8_text.h"

namespace tolvarin {

namespace {

int hex_value(char c) noexcept {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// A "%" that does not start two hex digits stays as it is.
std::string percent_decode(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = hex_value(text[i + 1]);
            const int low = hex_value(text[i + 2]);
            if (high >= 0 && low >= 0) {
                bytes.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        bytes.push_back(text[i]);
    }
    return bytes;
}

bool is_separator(char c) noexcept {
    return c == '/' || c == '\\';
}

} // namespace

std::string request_path(std::string_view uri, std::string_view origin) {
    uri = uri.substr(0, uri.find_first_of("?#"));

    std::string_view path;
    // "tolvarin://localhost.example/" shares the origin's text but is another host.
    if (uri.starts_with(origin) && (uri.size() == origin.size() || uri[origin.size()] == '/')) {
        path = uri.substr(origin.size());
    }
    if (path.ends_with('/')) {
        path.remove_suffix(1);
    }

    std::string decoded = percent_decode(path);
    if (valid_utf8_prefix(decoded) != decoded.size()) {
        decoded = to_utf8_lossy(decoded);
    }
    if (decoded.empty()) {
        return "index.html";
    }
    decoded.erase(0, 1);
    return decoded;
}

std::string embedded_key(std::string_view path) {
    std::string key;
    key.reserve(path.size() + 1);
    std::size_t at = 0;
    while (at < path.size()) {
        std::size_t end = at;
        while (end < path.size() && !is_separator(path[end])) {
            ++end;
        }
        const std::string_view part = path.substr(at, end - at);
        if (!part.empty() && part != ".") {
            key += '/';
            key += part;
        }
        at = end + 1;
    }
    if (key.empty()) {
        key.push_back('/');
    }
    return key;
}

} // namespace tolvarin
