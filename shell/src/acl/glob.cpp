/*
 * Matches a glob pattern against a whole text by first turning the pattern into tokens, then
 * running one pass per token over a table of text positions. tokenize decides once per pattern
 * which star runs are whole-element "**" forms when the separator is literal, and folds the
 * neighbouring "/" into that token. parse_class fills class tokens with ranges, and in_class tests
 * a character against them. glob_match keeps two tables, reach and next, and swaps them after each
 * token, so the work is token count times text length. glob_escape builds a pattern that matches
 * its input literally.
 */
#include "acl/glob.h"

#include <algorithm>
#include <vector>

namespace tolvarin {
namespace {

enum class TokenKind {
    literal,
    any_one,
    any_run,
    char_class,
    leading_elements,  // "**/" at the start: any number of whole elements, each followed by "/"
    middle_elements,   // "/**/": "/", then any number of whole elements each followed by "/"
    trailing_elements, // "/**" at the end: "/" and anything after it
    anything,          // "**" as the whole pattern
};

// literal is read only for literal tokens. negated and ranges are read only for class tokens,
// where each pair is an inclusive low-high range and a single member has low == high.
struct Token {
    TokenKind kind;
    char literal = 0;
    bool negated = false;
    std::vector<std::pair<char, char>> ranges;
};

// Class data stays empty here; parse_class fills it in afterwards.
Token token(TokenKind kind, char literal = 0) {
    Token made;
    made.kind = kind;
    made.literal = literal;
    return made;
}

// A class starting at pattern[start] == '['; returns the index after its ']' or start when unclosed.
std::size_t parse_class(std::string_view pattern, std::size_t start, Token& pattern_class) {
    // A "!" or "^" right after "[" negates the class, and the members start after it.
    std::size_t i = start + 1;
    if (i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^')) {
        pattern_class.negated = true;
        ++i;
    }
    // first lets a "]" directly after "[" (or after the negation mark) be a member rather than the
    // close, so "[]a]" holds "]" and "a".
    bool first = true;
    while (i < pattern.size() && (pattern[i] != ']' || first)) {
        char low = pattern[i];
        char high = low;
        // A "-" between two characters makes a range, so "[a-z]" gives ('a','z'). A "-" just
        // before the closing "]", as in "[a-]", is a plain member.
        if (i + 2 < pattern.size() && pattern[i + 1] == '-' && pattern[i + 2] != ']') {
            high = pattern[i + 2];
            i += 2;
        }
        pattern_class.ranges.emplace_back(low, high);
        ++i;
        first = false;
    }
    // Running off the end means there is no closing "]". Returning start tells tokenize to keep
    // "[" as a literal, and the partly filled token is dropped.
    if (i >= pattern.size()) {
        return start;
    }
    return i + 1;
}

std::vector<Token> tokenize(std::string_view pattern, bool literal_separator) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c == '*') {
            std::size_t run = i;
            while (run < pattern.size() && pattern[run] == '*') {
                ++run;
            }
            // Only exactly two stars that fill a whole element count as "**": at the pattern start
            // or after "/", and at the end or before "/". "***" and "a**" fall through to an
            // ordinary any_run.
            const bool whole_element = run - i == 2 && (i == 0 || pattern[i - 1] == '/') &&
                                       (run == pattern.size() || pattern[run] == '/');
            // Without literal_separator every star run, "**" included, becomes a plain any_run.
            if (literal_separator && whole_element) {
                if (run == pattern.size()) {
                    if (!tokens.empty() && tokens.back().kind == TokenKind::literal &&
                        tokens.back().literal == '/') {
                        tokens.back() = token(TokenKind::trailing_elements);
                    } else {
                        tokens.push_back(token(TokenKind::anything));
                    }
                    i = run;
                    continue;
                }
                if (!tokens.empty() && tokens.back().kind == TokenKind::literal &&
                    tokens.back().literal == '/') {
                    tokens.back() = token(TokenKind::middle_elements);
                } else {
                    tokens.push_back(token(TokenKind::leading_elements));
                }
                i = run + 1; // the "/" after "**" belongs to the token
                continue;
            }
            tokens.push_back(token(TokenKind::any_run));
            i = run;
            continue;
        }
        if (c == '?') {
            tokens.push_back(token(TokenKind::any_one));
            ++i;
            continue;
        }
        // A "[" that parse_class reports as unclosed falls through to the literal case below.
        if (c == '[') {
            Token class_token = token(TokenKind::char_class);
            const std::size_t end = parse_class(pattern, i, class_token);
            if (end != i) {
                tokens.push_back(std::move(class_token));
                i = end;
                continue;
            }
        }
        tokens.push_back(token(TokenKind::literal, c));
        ++i;
    }
    return tokens;
}

// Comparing as unsigned char puts bytes above 127 after ASCII within a range. The result flips
// when the class is negated.
bool in_class(const Token& pattern_class, char c) {
    bool found = false;
    for (const auto& [low, high] : pattern_class.ranges) {
        if (static_cast<unsigned char>(c) >= static_cast<unsigned char>(low) &&
            static_cast<unsigned char>(c) <= static_cast<unsigned char>(high)) {
            found = true;
            break;
        }
    }
    return found != pattern_class.negated;
}

} // namespace

bool glob_match(std::string_view pattern, std::string_view text, GlobOptions options) {
    const bool sep = options.literal_separator;
    const auto tokens = tokenize(pattern, sep);
    const std::size_t n = text.size();
    // reach[j]: the tokens so far can match exactly text[0, j).
    std::vector<char> reach(n + 1, 0);
    std::vector<char> next(n + 1, 0);
    // Only position 0 starts reached, so an empty pattern matches only empty text.
    reach[0] = 1;
    for (const Token& current : tokens) {
        // Each case writes only the positions it can reach, so next is cleared for every token.
        std::fill(next.begin(), next.end(), 0);
        switch (current.kind) {
        case TokenKind::literal:
            for (std::size_t j = 0; j < n; ++j) {
                next[j + 1] = reach[j] && text[j] == current.literal;
            }
            break;
        case TokenKind::any_one:
            for (std::size_t j = 0; j < n; ++j) {
                // With literal_separator, "?" and classes do not consume a "/".
                next[j + 1] = reach[j] && !(sep && text[j] == '/');
            }
            break;
        case TokenKind::char_class:
            for (std::size_t j = 0; j < n; ++j) {
                next[j + 1] = reach[j] && !(sep && text[j] == '/') && in_class(current, text[j]);
            }
            break;
        case TokenKind::any_run:
        case TokenKind::anything: {
            // A "*" under literal_separator stops at "/". Star runs without the option, and the
            // anything token, cross it.
            const bool crosses = !sep || current.kind == TokenKind::anything;
            bool active = false;
            for (std::size_t j = 0; j <= n; ++j) {
                // Once a position is reached, every later one stays reached unless a "/" is
                // consumed without crossing. With reach only at 0 and text "ab/c", a single "*"
                // sets next at 0, 1 and 2 and stops before passing the "/".
                active = reach[j] || (active && j > 0 && (crosses || text[j - 1] != '/'));
                next[j] = active;
            }
            break;
        }
        case TokenKind::leading_elements: {
            bool any = false;
            for (std::size_t j = 0; j <= n; ++j) {
                next[j] = reach[j] || (any && j > 0 && text[j - 1] == '/');
                any = any || reach[j];
            }
            break;
        }
        case TokenKind::middle_elements: {
            bool slash_start = false;
            for (std::size_t j = 1; j <= n; ++j) {
                slash_start = slash_start || (reach[j - 1] && text[j - 1] == '/');
                next[j] = slash_start && text[j - 1] == '/';
            }
            break;
        }
        case TokenKind::trailing_elements:
            for (std::size_t j = 0; j < n; ++j) {
                if (reach[j] && text[j] == '/') {
                    next[n] = 1;
                    break;
                }
            }
            break;
        }
        // Swapping reuses both buffers, and the stale contents of next are cleared at the next
        // token.
        reach.swap(next);
    }
    return reach[n] != 0;
}

// Each of "*", "?", "[" and "]" becomes a one-member class, so "a*b" gives "a[*]b". "]" becomes
// "[]]", which parse_class reads as a class holding "]" because of the first-member rule.
std::string glob_escape(std::string_view literal) {
    std::string escaped;
    escaped.reserve(literal.size());
    for (const char c : literal) {
        if (c == '*' || c == '?' || c == '[' || c == ']') {
            escaped += '[';
            escaped += c;
            escaped += ']';
        } else {
            escaped += c;
        }
    }
    return escaped;
}

} // namespace tolvarin
