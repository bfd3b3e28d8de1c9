#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tolvarin {

// Path arithmetic on text alone, without asking the file system (so a symbolic link followed by ".." is not
// taken into account). The separator is "/".

// Collapses repeated separators, drops "." elements and the trailing separator, and lets ".." take back the
// element before it (at the root it is dropped; leading ".." of a relative path stay). "" gives ".".
std::string normalize_lexically(std::string_view path);

// The parts in order, each non-empty one followed by "/" unless it already ends with one, then normalised.
std::string join_lexically(const std::vector<std::string>& parts);

// The parts applied in order to `current_folder`: an absolute part starts over, a relative one goes below
// what came before, empty parts are skipped; the result is normalised.
std::string resolve_lexically(const std::vector<std::string>& parts, std::string_view current_folder);

// The folder part: "/a/b" -> "/a", "/a" -> "/", "a" -> ".", trailing separators ignored.
std::string parent_lexically(std::string_view path);

// The last element, trailing separators ignored ("/" and "" give ""), without `suffix` when it ends with
// it and is longer than it.
std::string last_element(std::string_view path, std::string_view suffix = {});

// The extension of the last element from its last dot on (".xlsx"); "" when it has none or its only dot
// comes before any other character (".profile", "..").
std::string extension_of(std::string_view path);

} // namespace tolvarin
