#pragma once

#include <map>
#include <string>
#include <string_view>

namespace tolvarin {

// The user's own folders as the desktop's user-dirs.dirs file names them: lines such as
// XDG_DOWNLOAD_DIR="$HOME/Downloads", keyed by the middle word ("DOWNLOAD"). Only the two value forms the
// file allows are taken, "$HOME/..." (expanded with `home`) and an absolute path; any other line is skipped.
std::map<std::string, std::string> parse_user_dirs(std::string_view text, std::string_view home);

} // namespace tolvarin
