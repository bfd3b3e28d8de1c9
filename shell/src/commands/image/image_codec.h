#pragma once

#include "values/rgba_image.h"

#include <cstdint>
#include <expected>
#include <span>
#include <string>

namespace tolvarin {

// Decodes image files (PNG, JPEG, ICO and the other formats the desktop's image library reads) into
// straight RGBA pixels; the platform layer implements it. Safe to call from any thread.
class ImageCodec {
  public:
    virtual ~ImageCodec() = default;

    // Failure: the library's text for data it cannot decode.
    virtual std::expected<RgbaImage, std::string> decode(std::span<const std::uint8_t> bytes) const = 0;
    // Failure: the library's text for a file it cannot read or decode.
    virtual std::expected<RgbaImage, std::string> load(const std::string& path) const = 0;
};

} // namespace tolvarin
