#include "assets/content_type.h"
#include "assets/embedded_files.h"
#include "assets/request_path.h"
#include "text/utf8_text.h"

namespace tolvarin {

namespace {

struct FoundFile {
    std::string key;
    std::vector<std::uint8_t> body;
};

// The single-page client routes on its own: a path that names no file falls back to the same path as a page,
// then as a folder with a start page, then to the start page itself.
std::optional<FoundFile> find_with_fallbacks(const EmbeddedFiles& files, const std::string& path) {
    const auto try_path = [&files](const std::string& candidate) -> std::optional<FoundFile> {
        std::string key = embedded_key(candidate);
        std::optional<std::vector<std::uint8_t>> body = get_embedded_file(files, key);
        if (!body) {
            return std::nullopt;
        }
        return FoundFile{std::move(key), std::move(*body)};
    };
    std::optional<FoundFile> found = try_path(path);
    if (!found) {
        found = try_path(path + ".html");
    }
    if (!found) {
        found = try_path(path + "/index.html");
    }
    if (!found) {
        found = try_path("index.html");
    }
    return found;
}

// Pages are text: bytes that are not UTF-8 reach the web view as U+FFFD, never as raw bytes.
void make_text(std::vector<std::uint8_t>& body) {
    const std::string_view bytes(reinterpret_cast<const char*>(body.data()), body.size());
    if (valid_utf8_prefix(bytes) == bytes.size()) {
        return;
    }
    const std::string text = to_utf8_lossy(bytes);
    body.assign(text.begin(), text.end());
}

} // namespace

FileAnswer answer_file_request(const EmbeddedFiles& files, const FileRequest& request) {
    const std::string path = request_path(request.uri, private_scheme_origin);
    std::optional<FoundFile> found = find_with_fallbacks(files, path);

    FileAnswer answer;
    if (!found) {
        const std::string message = "asset not found: " + path;
        answer.status = 500;
        answer.headers = {{"Access-Control-Allow-Origin", request.origin}, {"Content-Type", "text/plain"}};
        answer.body.assign(message.begin(), message.end());
        return answer;
    }

    if (found->key.ends_with(".html")) {
        make_text(found->body);
    }
    answer.status = 200;
    answer.headers = {{"Access-Control-Allow-Origin", request.origin},
                      {"Content-Type", std::string(content_type_for(path, found->body))}};
    answer.body = std::move(found->body);
    return answer;
}

} // namespace tolvarin
