/*
 * Maps a page's base-folder number onto BaseFolder, giving nothing outside Audio (1) to Template
 * (23).
 */
#include "commands/path/base_folder.h"

namespace tolvarin {

std::optional<BaseFolder> base_folder_from_number(std::int64_t number) {
    if (number < static_cast<std::int64_t>(BaseFolder::Audio) ||
        number > static_cast<std::int64_t>(BaseFolder::Template)) {
        return std::nullopt;
    }
    return static_cast<BaseFolder>(number);
}

} // namespace tolvarin
