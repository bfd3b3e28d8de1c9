#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tolvarin {

// One file of the web client: its path key ("/index.html", "/assets/..."), one complete Brotli stream and the
// length that the stream decodes to. Keys with identical contents point at the same stored stream.
struct EmbeddedFile {
    std::string_view key;
    std::span<const std::uint8_t> bytes;
    // Known when the table is built, so that decoding writes into one buffer of the right size instead of
    // growing it; a stream that decodes to any other length is damaged.
    std::size_t decoded_size = 0;
};

// The compiled-in table of the web client's files, generated from the web build when the program is built.
// Lookup is an exact-match perfect hash: one hash of the key and one comparison, no allocation before the
// match.
struct EmbeddedFiles {
    std::span<const EmbeddedFile> entries; // in slot order
    std::uint64_t hash_key = 0;            // SipHash-1-3 key (0, hash_key)
    std::span<const std::pair<std::uint32_t, std::uint32_t>> displacements;
    std::span<const std::string_view> script_hashes; // "'sha256-...'", sorted, unused by any policy

    // The entry whose key matches exactly, or nullptr.
    const EmbeddedFile* find(std::string_view key) const noexcept;
};

// The uncompressed bytes of a file; nothing when the key is absent or its stream does not decode.
std::optional<std::vector<std::uint8_t>> get_embedded_file(const EmbeddedFiles& files, std::string_view key);

// Every page of the web client has this one origin: the web view keeps the client's local storage and cookies
// under it, so it must never change between releases.
inline constexpr std::string_view private_scheme_origin = "tolvarin://localhost";

// One request of the web view under the private file scheme.
struct FileRequest {
    // The whole address, e.g. "tolvarin://localhost/assets/index-x.js?v=1".
    std::string uri;
    // The requesting page's origin, normally `private_scheme_origin`; answered in
    // Access-Control-Allow-Origin.
    std::string origin;
};

struct FileAnswer {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::vector<std::uint8_t> body;
};

// Answers any address under the private scheme: the named file, else the start page; status 500 only when
// even the start page is missing. Safe to call from several threads at once.
FileAnswer answer_file_request(const EmbeddedFiles& files, const FileRequest& request);

// The table generated from the web build (defined in the generated source in the build folder).
const EmbeddedFiles& web_client_files();

} // namespace tolvarin
