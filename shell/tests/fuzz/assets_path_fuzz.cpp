// Any address under the private scheme must get an answer: never a crash, never an escape from the table.
#include "assets/embedded_files.h"
#include "assets_fixture_files.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tolvarin;
    const std::string tail(reinterpret_cast<const char*>(data), size);
    // Most inputs go under the origin, where the path handling is; the rest test foreign addresses.
    const bool under_origin = size == 0 || data[0] % 4 != 0;
    const std::string uri = under_origin ? std::string(private_scheme_origin) + "/" + tail : tail;

    const FileAnswer answer =
        answer_file_request(asset_fixture_files(), {uri, std::string(private_scheme_origin)});

    // The fixture table has a start page, so every address is answered with some file.
    if (answer.status != 200 || answer.body.empty() || answer.headers.size() != 2 ||
        answer.headers[0].second != private_scheme_origin) {
        __builtin_trap();
    }
    return 0;
}
