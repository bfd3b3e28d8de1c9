#pragma once

#include <cstdint>
#include <vector>

namespace tolvarin {

// Straight (not premultiplied) pixels, four bytes each in the order red, green, blue, alpha, rows from top to
// bottom without padding: pixels.size() == width * height * 4.
struct RgbaImage {
    std::vector<std::uint8_t> pixels;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

} // namespace tolvarin
