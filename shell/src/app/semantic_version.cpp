/*
 * Parses and prints semantic versions of the form major.minor.patch with optional "-pre-release"
 * and "+build" parts. parse_semantic_version cuts the build part off at the first "+", then the
 * pre-release at the first "-" of what remains. It checks both with check_identifiers and reads
 * the three numbers with parse_number. Every error message quotes the text that failed. to_string
 * writes the parts back in the same order and leaves out empty suffixes.
 */
#include "app/semantic_version.h"

#include <limits>

namespace tolvarin {
namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Only ASCII letters, digits and "-" are accepted; no other byte is.
bool is_identifier_char(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

bool all_digits(std::string_view text) {
    for (char c : text) {
        if (!is_digit(c)) {
            return false;
        }
    }
    return true;
}

std::string quoted(std::string_view text) {
    std::string result = "\"";
    result.append(text).append("\"");
    return result;
}

// A version number: decimal digits, no leading zero unless it is "0", within 64 bits.
std::expected<std::uint64_t, std::string> parse_number(std::string_view text, std::string_view what) {
    if (text.empty()) {
        return std::unexpected("empty " + std::string(what) + " version number");
    }
    if (!all_digits(text)) {
        return std::unexpected("invalid character in " + std::string(what) + " version number " +
                               quoted(text));
    }
    if (text.size() > 1 && text.front() == '0') {
        return std::unexpected("leading zero in " + std::string(what) + " version number " + quoted(text));
    }
    std::uint64_t value = 0;
    for (char c : text) {
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // The check runs before multiplying: value * 10 + digit fits in 64 bits only while value
        // <= (max - digit) / 10. "18446744073709551615" passes, while "18446744073709551616" fails
        // on its last digit.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
            return std::unexpected(std::string(what) + " version number " + quoted(text) + " is too large");
        }
        value = value * 10 + digit;
    }
    return value;
}

// A "."-separated list of non-empty identifiers of ASCII letters, digits and "-". Numeric pre-release
// identifiers take no leading zero; build identifiers may.
std::expected<void, std::string> check_identifiers(std::string_view list, std::string_view what,
                                                   bool numeric_without_leading_zero) {
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = list.find('.', start);
        // When there is no further dot, npos as the length takes the rest of the list.
        const std::string_view identifier =
            list.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        // This catches an empty list, a leading or trailing dot, and "..". "1.0.0-" gives an empty
        // pre-release and fails here.
        if (identifier.empty()) {
            return std::unexpected("empty identifier in " + std::string(what) + " " + quoted(list));
        }
        for (char c : identifier) {
            if (!is_identifier_char(c)) {
                return std::unexpected("invalid character in " + std::string(what) + " " + quoted(list));
            }
        }
        // Only all-digit identifiers with a leading zero are refused: "01" fails, while "0" and
        // "0a" pass.
        if (numeric_without_leading_zero && identifier.size() > 1 && identifier.front() == '0' &&
            all_digits(identifier)) {
            return std::unexpected("leading zero in " + std::string(what) + " identifier " +
                                   quoted(identifier));
        }
        if (dot == std::string_view::npos) {
            return {};
        }
        start = dot + 1;
    }
}

} // namespace

std::expected<SemanticVersion, std::string> parse_semantic_version(std::string_view text) {
    SemanticVersion version;
    std::string_view rest = text;

    // The build part is split off first because it may itself contain "-". In "1.0.0-a+b-c" the
    // build is "b-c" and the pre-release is only "a".
    if (const std::size_t plus = rest.find('+'); plus != std::string_view::npos) {
        version.build = std::string(rest.substr(plus + 1));
        rest = rest.substr(0, plus);
        if (auto checked = check_identifiers(version.build, "build metadata", false); !checked) {
            return std::unexpected(checked.error());
        }
    }
    // The first "-" starts the pre-release, and any later "-" stays inside it: "1.0.0-a-b" has
    // pre-release "a-b".
    if (const std::size_t minus = rest.find('-'); minus != std::string_view::npos) {
        version.pre_release = std::string(rest.substr(minus + 1));
        rest = rest.substr(0, minus);
        if (auto checked = check_identifiers(version.pre_release, "pre-release", true); !checked) {
            return std::unexpected(checked.error());
        }
    }

    // Pointers to the three fields let one loop fill major, minor and patch in turn.
    std::uint64_t* const numbers[] = {&version.major, &version.minor, &version.patch};
    const std::string_view names[] = {"major", "minor", "patch"};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::size_t dot = rest.find('.');
        if (i < 2 && dot == std::string_view::npos) {
            return std::unexpected("expected three version numbers in " + quoted(text));
        }
        if (i == 2 && dot != std::string_view::npos) {
            return std::unexpected("more than three version numbers in " + quoted(text));
        }
        // For the patch, dot is npos, so substr takes the rest of the text.
        auto number = parse_number(rest.substr(0, dot), names[i]);
        if (!number) {
            return std::unexpected(number.error());
        }
        *numbers[i] = *number;
        rest = dot == std::string_view::npos ? std::string_view{} : rest.substr(dot + 1);
    }
    return version;
}

// Numbers are printed without leading zeros, matching what the parser accepts, so "1.2.3-rc.1+b"
// prints back unchanged.
std::string to_string(const SemanticVersion& version) {
    std::string text = std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
                       std::to_string(version.patch);
    if (!version.pre_release.empty()) {
        text += "-" + version.pre_release;
    }
    if (!version.build.empty()) {
        text += "+" + version.build;
    }
    return text;
}

} // namespace tolvarin
