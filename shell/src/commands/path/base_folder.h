#pragma once

#include <cstdint>
#include <optional>

namespace tolvarin {

// The numbered base folders of the path and file-system commands; the numbers are what pages send.
enum class BaseFolder : std::uint8_t {
    Audio = 1,
    Cache,
    Config,
    Data,
    LocalData,
    Document,
    Download,
    Picture,
    Public,
    Video,
    Resource,
    Temp,
    AppConfig,
    AppData,
    AppLocalData,
    AppCache,
    AppLog,
    Desktop,
    Executable,
    Font,
    Home,
    Runtime,
    Template,
};

// The base folder a page's number names, or nothing for a number outside 1 to 23.
std::optional<BaseFolder> base_folder_from_number(std::int64_t number);

} // namespace tolvarin
