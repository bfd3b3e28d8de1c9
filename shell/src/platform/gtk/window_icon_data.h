#pragma once

#include <cstdint>
#include <span>

namespace tolvarin {

// The window icon as PNG bytes, compiled in from shell/src/platform/window_icon.png.
std::span<const std::uint8_t> window_icon_png();

} // namespace tolvarin
