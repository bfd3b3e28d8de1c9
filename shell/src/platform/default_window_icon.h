#pragma once

#include "values/rgba_image.h"

#include <cstdint>
#include <optional>
#include <span>

namespace tolvarin {

// The icon of every window whose settings name none: the PNG compiled into the program, decoded. Any
// failure means no icon; start-up goes on without one.
std::optional<RgbaImage> load_default_window_icon();

// Decodes PNG bytes into straight RGBA pixels; nothing when they do not decode.
std::optional<RgbaImage> decode_png_image(std::span<const std::uint8_t> png);

} // namespace tolvarin
