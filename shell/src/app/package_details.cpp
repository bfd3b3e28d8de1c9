/*
 * Returns the fixed package record. Its version text goes through parse_semantic_version, so a
 * malformed version comes back as an error carrying the parser's message.
 */
#include "app/package_details.h"

namespace tolvarin {

std::expected<PackageDetails, std::string> compiled_package_details() {
    auto version = parse_semantic_version("0.1.0");
    if (!version) {
        return std::unexpected("the package version does not parse: " + version.error());
    }
    return PackageDetails{
        .name = "Tolvarin",
        .version = *version,
        .authors = "you",
        .description = "Tolvarin Mail Processing",
        .short_name = "tolvarin",
    };
}

} // namespace tolvarin
