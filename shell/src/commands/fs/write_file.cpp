#include "commands/fs/write_file.h"

#include "bridge/bridge_protocol.h"
#include "bridge/page_echo.h"
#include "commands/fs/file_body_sink.h"
#include "commands/path/lexical.h"
#include "text/ascii_case.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tolvarin {
namespace {

// The bytes to write, in order: a raw body as it is (whole or in its pieces), or a JSON array of integers
// from 0 to 255. `storage` holds the bytes of an array.
std::expected<std::vector<std::span<const std::uint8_t>>, std::string> body_bytes(const Payload& payload,
                                                                                  Bytes& storage) {
    if (const auto* raw = std::get_if<Bytes>(&payload)) {
        return std::vector<std::span<const std::uint8_t>>{*raw};
    }
    if (const auto* pieces = std::get_if<BytePieces>(&payload)) {
        return std::vector<std::span<const std::uint8_t>>(pieces->pieces.begin(), pieces->pieces.end());
    }
    const auto& json = std::get<nlohmann::json>(payload);
    if (!json.is_array()) {
        return std::unexpected(std::string("unexpected invoke body"));
    }
    storage.reserve(json.size());
    for (const auto& element : json) {
        if (!element.is_number_integer() || element.get<std::int64_t>() < 0 ||
            element.get<std::int64_t>() > 255) {
            return std::unexpected("invalid byte in the data to write: " + echo_json(element));
        }
        storage.push_back(static_cast<std::uint8_t>(element.get<std::int64_t>()));
    }
    return std::vector<std::span<const std::uint8_t>>{storage};
}

} // namespace

std::expected<void, std::string> admit_file_body(const CommandCall& call, const FolderLookup& folders,
                                                 const PathScopeCheck& in_scope) {
    const auto named = named_path(call, folders);
    if (!named) {
        return std::unexpected(named.error());
    }
    if (!in_scope(normalize_lexically(named->first))) {
        return std::unexpected(forbidden(named->first));
    }
    return {};
}

CommandResult fs_write_file(const CommandCall& call, const FolderResolver& folders,
                            const PathScopeCheck& in_scope, const std::shared_ptr<PendingNames>& names) {
    auto target = checked_target(call, folders, in_scope);
    if (!target) {
        return std::unexpected(target.error());
    }
    // A part of a body whose path the admission refused by its text: the rest of the body was never kept,
    // so there is nothing whole to write.
    if (call.headers.contains(ascii_lowercase(part_offset_header))) {
        return std::unexpected(forbidden(target->path));
    }
    if (const auto* sunk = std::get_if<SunkBytes>(&call.payload)) {
        return finish_file_body(*sunk->sink, *target);
    }

    Bytes storage;
    const auto bytes = body_bytes(call.payload, storage);
    if (!bytes) {
        return std::unexpected(bytes.error());
    }
    return write_whole(*target, *bytes, names);
}

} // namespace tolvarin
