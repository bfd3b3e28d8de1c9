#include "file_scheme.h"

#include "platform/background_work.h"

#include <algorithm>

namespace tolvarin {
namespace {

// What the service sends is data, never code: our pages run only the scripts embedded in the program, which
// this scheme alone serves, never an inline script or one from elsewhere. A blob document that our page makes
// (a mail file shown in a frame) inherits the policy, so whatever it holds runs no script of its own; the
// engine's PDF viewer draws inside it all the same, from a frame of its own scheme, which inherits nothing.
//
// Our pages may hold frames of their own origin and of blobs (the mail document viewer shows a PDF in a blob
// frame) and nothing else. A frame from elsewhere could post to the script message handlers, which cannot
// tell one frame from another, and could start downloads of its own.
constexpr std::string_view page_policy = "script-src 'self'; "
                                         "frame-src 'self' blob: webkit-pdfjs-viewer:; "
                                         "child-src 'self' blob: webkit-pdfjs-viewer:; "
                                         "object-src 'none'";

void add_page_policy(FileAnswer& answer) {
    const bool page = std::ranges::any_of(answer.headers, [](const auto& header) {
        return header.first == "Content-Type" && header.second.starts_with("text/html");
    });
    if (page) {
        answer.headers.emplace_back("Content-Security-Policy", page_policy);
    }
}

} // namespace

FileAnswer answer_file_scheme_request(const EmbeddedFiles& files, std::string uri) {
    FileAnswer answer =
        answer_file_request(files, FileRequest{std::move(uri), std::string(file_scheme_origin)});
    add_page_policy(answer);
    return answer;
}

UriScheme make_file_scheme(const EmbeddedFiles& files) {
    return UriScheme{
        .name = std::string(file_scheme_name),
        .max_body_bytes = 0,
        .expected_body_bytes = {},
        .reads_body = {},
        .on_page_left = {},
        .handler =
            [&files](UriSchemeRequest request, SchemeResponder respond) {
                run_in_background([&files, uri = std::move(request.uri), respond = std::move(respond)] {
                    FileAnswer answer = answer_file_scheme_request(files, uri);
                    respond(
                        UriSchemeAnswer{answer.status, std::move(answer.headers), std::move(answer.body)});
                });
            },
    };
}

std::string window_start_uri(const WindowSettings& settings) {
    std::string_view path = settings.url;
    while (path.starts_with('/')) {
        path.remove_prefix(1);
    }
    return std::string(file_scheme_origin) + "/" + std::string(path);
}

} // namespace tolvarin
