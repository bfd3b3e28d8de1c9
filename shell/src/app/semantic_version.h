#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace tolvarin {

// A version by the semantic-versioning rules: MAJOR.MINOR.PATCH, an optional "-" pre-release part and an
// optional "+" build part, each a "."-separated list of identifiers.
struct SemanticVersion {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::string pre_release; // without the "-"; empty when absent
    std::string build;       // without the "+"; empty when absent

    friend bool operator==(const SemanticVersion&, const SemanticVersion&) = default;
};

// The version, or a text naming what is wrong with it.
std::expected<SemanticVersion, std::string> parse_semantic_version(std::string_view text);

std::string to_string(const SemanticVersion& version);

} // namespace tolvarin
