#include "file_scheme.h"

#include "platform/background_work.h"

namespace tolvarin {

UriScheme make_file_scheme(const EmbeddedFiles& files) {
    return UriScheme{
        .name = std::string(file_scheme_name),
        .max_body_bytes = 0,
        .expected_body_bytes = {},
        .handler =
            [&files](UriSchemeRequest request, SchemeResponder respond) {
                run_in_background([&files, uri = std::move(request.uri), respond = std::move(respond)] {
                    FileAnswer answer =
                        answer_file_request(files, FileRequest{uri, std::string(file_scheme_origin)});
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
