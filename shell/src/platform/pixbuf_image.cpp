/*
 * Converts between GdkPixbuf and RgbaImage, whose pixels are tightly packed 8-bit RGBA rows.
 * Reading gives every image an alpha channel and drops row padding; writing checks the buffer size
 * and copies the pixels into a new pixbuf.
 */
#include "platform/gtk/pixbuf_image.h"

namespace tolvarin {

std::optional<RgbaImage> rgba_from_pixbuf(GdkPixbuf* source) {
    // gdk_pixbuf_add_alpha always returns a new pixbuf with an alpha channel; FALSE means no
    // colour is made transparent.
    auto pixbuf = GObjectPtr<GdkPixbuf>::adopt(gdk_pixbuf_add_alpha(source, FALSE, 0, 0, 0));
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
    // Only each row's pixels are copied, without its padding: width 3 gives 12 bytes per row even
    // when the stride is 16.
    const std::size_t row_bytes = std::size_t{image.width} * 4;
    image.pixels.reserve(row_bytes * image.height);
    for (int row = 0; row < height; ++row) {
        const guint8* start = pixels + static_cast<std::ptrdiff_t>(row) * stride;
        image.pixels.insert(image.pixels.end(), start, start + row_bytes);
    }
    return image;
}

GObjectPtr<GdkPixbuf> pixbuf_from_rgba(const RgbaImage& image) {
    const std::size_t row_bytes = std::size_t{image.width} * 4;
    // The pixel count must match exactly; a 2 by 2 image needs 16 bytes, and an empty image gives
    // no pixbuf.
    if (image.width == 0 || image.height == 0 || image.pixels.size() != row_bytes * image.height) {
        return {};
    }
    // g_bytes_new copies the pixels, and the pixbuf keeps its own reference to the bytes, so it
    // does not depend on the image.
    GBytes* bytes = g_bytes_new(image.pixels.data(), image.pixels.size());
    auto pixbuf = GObjectPtr<GdkPixbuf>::adopt(
        gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(image.width),
                                  static_cast<int>(image.height), static_cast<int>(row_bytes)));
    g_bytes_unref(bytes);
    return pixbuf;
}

} // namespace tolvarin
