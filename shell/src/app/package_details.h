#pragma once

#include "app/semantic_version.h"

#include <expected>
#include <string>

namespace tolvarin {

struct PackageDetails {
    std::string name;
    SemanticVersion version;
    std::string authors;
    std::string description;
    std::string short_name; // the package name in lower case
};

// The compiled-in details, with the version text parsed; the error names the text that did not parse.
std::expected<PackageDetails, std::string> compiled_package_details();

} // namespace tolvarin
