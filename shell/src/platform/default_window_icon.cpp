#include "app/default_window_icon.h"

#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/window_icon_data.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

namespace tolvarin {

std::optional<RgbaImage> decode_png_image(std::span<const std::uint8_t> png) {
    GErrorPtr error;
    auto loader = GObjectPtr<GdkPixbufLoader>::adopt(gdk_pixbuf_loader_new_with_type("png", error.out()));
    if (!loader) {
        return std::nullopt;
    }
    const bool written = gdk_pixbuf_loader_write(loader.get(), png.data(), png.size(), error.out()) != FALSE;
    // Closing also reports a stream that ended early; it must be closed either way.
    const bool closed = gdk_pixbuf_loader_close(loader.get(), written ? error.out() : nullptr) != FALSE;
    GdkPixbuf* decoded = gdk_pixbuf_loader_get_pixbuf(loader.get());
    if (!written || !closed || decoded == nullptr) {
        return std::nullopt;
    }
    auto pixbuf = GObjectPtr<GdkPixbuf>::adopt(gdk_pixbuf_add_alpha(decoded, FALSE, 0, 0, 0));
    if (!pixbuf || gdk_pixbuf_get_bits_per_sample(pixbuf.get()) != 8 ||
        gdk_pixbuf_get_n_channels(pixbuf.get()) != 4) {
        return std::nullopt;
    }
    const int width = gdk_pixbuf_get_width(pixbuf.get());
    const int height = gdk_pixbuf_get_height(pixbuf.get());
    const int stride = gdk_pixbuf_get_rowstride(pixbuf.get());
    const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf.get());
    RgbaImage image{.pixels = {},
                    .width = static_cast<std::uint32_t>(width),
                    .height = static_cast<std::uint32_t>(height)};
    const std::size_t row_bytes = std::size_t{image.width} * 4;
    image.pixels.reserve(row_bytes * image.height);
    for (int row = 0; row < height; ++row) {
        const guint8* start = pixels + static_cast<std::ptrdiff_t>(row) * stride;
        image.pixels.insert(image.pixels.end(), start, start + row_bytes);
    }
    return image;
}

std::optional<RgbaImage> load_default_window_icon() {
    return decode_png_image(window_icon_png());
}

} // namespace tolvarin
