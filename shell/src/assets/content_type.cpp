/*
 * Picks a content type from the body's first bytes, then from the path's extension, then falls
 * back to "text/html". Sniffing scans a fixed table of leading signatures, then checks ISO media
 * boxes and RIFF forms at fixed offsets. Extensions match without regard to ASCII case through a
 * linear search of a small table. A path ending in "svg" skips sniffing entirely, so text that
 * happens to start like a binary format keeps the SVG type.
 */
#include "assets/content_type.h"

#include <array>
#include <utility>

namespace tolvarin {

namespace {

using Bytes = std::span<const std::uint8_t>;

// Bodies too short for the signature at that offset never match; a 3-byte body cannot match a
// 4-byte signature.
bool has_at(Bytes body, std::size_t offset, std::string_view signature) noexcept {
    if (body.size() < offset + signature.size()) {
        return false;
    }
    for (std::size_t i = 0; i < signature.size(); ++i) {
        if (body[offset + i] != static_cast<std::uint8_t>(signature[i])) {
            return false;
        }
    }
    return true;
}

struct Signature {
    std::string_view bytes;
    std::string_view type;
};

using namespace std::string_view_literals;

// Fixed leading bytes of common binary formats. Two-byte signatures that ordinary text could begin with
// ("MZ", "BM") are left out: a script must never be mistaken for a binary file.
constexpr std::array signatures{
    Signature{"\xFF\xD8\xFF"sv, "image/jpeg"},
    Signature{"\x89PNG\r\n\x1A\n"sv, "image/png"},
    Signature{"GIF87a"sv, "image/gif"},
    Signature{"GIF89a"sv, "image/gif"},
    Signature{"\0\0\1\0"sv, "image/vnd.microsoft.icon"},
    Signature{"II*\0"sv, "image/tiff"},
    Signature{"MM\0*"sv, "image/tiff"},
    Signature{"ID3"sv, "audio/mpeg"},
    Signature{"OggS"sv, "audio/ogg"},
    Signature{"fLaC"sv, "audio/x-flac"},
    Signature{"\x1A\x45\xDF\xA3"sv, "video/webm"},
    Signature{"wOFF"sv, "application/font-woff"},
    Signature{"wOF2"sv, "application/font-woff"},
    Signature{"\0\1\0\0\0"sv, "application/font-sfnt"},
    Signature{"OTTO"sv, "application/font-sfnt"},
    Signature{"PK\3\4"sv, "application/zip"},
    Signature{"\x1F\x8B\x08"sv, "application/gzip"},
    Signature{"7z\xBC\xAF\x27\x1C"sv, "application/x-7z-compressed"},
    Signature{"Rar!\x1A\x07"sv, "application/vnd.rar"},
    Signature{"\xFD\x37zXZ\0"sv, "application/x-xz"},
    Signature{"%PDF-"sv, "application/pdf"},
    Signature{"{\\rtf"sv, "application/rtf"},
    Signature{"\0asm"sv, "application/wasm"},
    Signature{"\x7F\x45LF"sv, "application/x-executable"},
};

// ISO base media files ("....ftyp" + brand) hold images as well as video; the brand tells them apart.
std::string_view iso_media_type(Bytes body) noexcept {
    // Every check reads the brand at offset 8, which the caller has already made sure exists. Any
    // brand not listed here counts as video/mp4.
    if (has_at(body, 8, "avif") || has_at(body, 8, "avis")) {
        return "image/avif";
    }
    if (has_at(body, 8, "heic") || has_at(body, 8, "heix") || has_at(body, 8, "mif1")) {
        return "image/heif";
    }
    if (has_at(body, 8, "M4A ")) {
        return "audio/m4a";
    }
    if (has_at(body, 8, "qt  ")) {
        return "video/quicktime";
    }
    return "video/mp4";
}

// Table signatures win over the box checks, and the first matching table entry decides. An empty
// result means the extension decides.
std::string_view sniffed_type(Bytes body) noexcept {
    for (const Signature& signature : signatures) {
        if (has_at(body, 0, signature.bytes)) {
            return signature.type;
        }
    }
    // The size test keeps the brand read at offset 8 inside the body.
    if (has_at(body, 4, "ftyp") && body.size() >= 12) {
        return iso_media_type(body);
    }
    // A RIFF body of an unlisted form falls through to the extension.
    if (has_at(body, 0, "RIFF")) {
        if (has_at(body, 8, "WEBP")) {
            return "image/webp";
        }
        if (has_at(body, 8, "WAVE")) {
            return "audio/x-wav";
        }
        if (has_at(body, 8, "AVI ")) {
            return "video/x-msvideo";
        }
    }
    return {};
}

// Only the text after the last dot is compared, so these entries are lowercase and carry no dot.
constexpr std::array<std::pair<std::string_view, std::string_view>, 16> extension_types{{
    {"bin", "application/octet-stream"},
    {"css", "text/css"},
    {"csv", "text/csv"},
    {"html", "text/html"},
    {"ico", "image/vnd.microsoft.icon"},
    {"js", "text/javascript"},
    {"json", "application/json"},
    {"jsonld", "application/ld+json"},
    {"less", "text/css"},
    {"mjs", "text/javascript"},
    {"mp4", "video/mp4"},
    {"rtf", "application/rtf"},
    {"sass", "text/css"},
    {"styl", "text/css"},
    {"svg", "image/svg+xml"},
    {"txt", "text/plain"},
}};

// Only `text` is folded, so `lower` must already be lowercase: "JS" matches "js", but "js" never
// matches "JS".
bool equals_ascii_lower(std::string_view text, std::string_view lower) noexcept {
    if (text.size() != lower.size()) {
        return false;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
        if (c != lower[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

std::string_view content_type_for(std::string_view path, std::span<const std::uint8_t> body) noexcept {
    std::string_view extension;
    // No dot leaves the extension empty, and an empty extension matches no entry. For example,
    // "a.JS" yields "JS", which matches "js".
    if (const std::size_t dot = path.rfind('.'); dot != std::string_view::npos) {
        extension = path.substr(dot + 1);
    }
    // For "x.js" with a body starting "%PDF-", sniffing answers "application/pdf" before the
    // extension is consulted.
    if (!equals_ascii_lower(extension, "svg")) {
        if (const std::string_view sniffed = sniffed_type(body); !sniffed.empty()) {
            return sniffed;
        }
    }
    for (const auto& [known, type] : extension_types) {
        if (equals_ascii_lower(extension, known)) {
            return type;
        }
    }
    // Reached for unknown extensions, such as a client route, which is then served as a page.
    return "text/html";
}

} // namespace tolvarin
