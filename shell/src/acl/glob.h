#pragma once

#include <string>
#include <string_view>

namespace tolvarin {

struct GlobOptions {
    // Path patterns: "*", "?" and classes never match "/", and "**" standing as a whole element matches any
    // number of whole elements. Off, every wildcard matches any character ("*" any run, "?" any one).
    bool literal_separator = false;
};

// Whether the whole text matches the pattern. Wildcards: "*", "?", "[abc]", "[a-z]", "[!a]" (or "[^a]");
// "**" as described in GlobOptions. A "[" without its "]" stands for itself. Runs in time proportional to
// pattern length times text length, whatever the input.
bool glob_match(std::string_view pattern, std::string_view text, GlobOptions options = {});

// The pattern that matches exactly this text: every wildcard character is put into a class of its own.
std::string glob_escape(std::string_view literal);

} // namespace tolvarin
