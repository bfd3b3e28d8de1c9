#pragma once

#include <string>
#include <string_view>

namespace tolvarin {

// The file path that an address under the private scheme asks for: query and fragment cut off, the origin
// stripped, one trailing "/" dropped, percent escapes decoded (ill-formed UTF-8 becomes U+FFFD) and the
// leading "/" dropped; "index.html" when nothing is left. An address outside `origin` asks for "index.html".
std::string request_path(std::string_view uri, std::string_view origin);

// The table key for a path: "/" followed by its parts, split at "/" or "\", without empty and "." parts.
// ".." parts stay: the table holds no such key, so they can only miss.
std::string embedded_key(std::string_view path);

} // namespace tolvarin
