/*
 * Decodes PNG bytes through a GdkPixbuf loader and converts the result to straight RGBA; the
 * default window icon is the compiled-in PNG sent down the same path.
 */
#include "platform/default_window_icon.h"

#include "platform/gtk/gobject_ptr.h"
#include "platform/gtk/pixbuf_image.h"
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
    // The pixbuf belongs to the loader, so it is converted before the loader is released on
    // return.
    return rgba_from_pixbuf(decoded);
}

std::optional<RgbaImage> load_default_window_icon() {
    return decode_png_image(window_icon_png());
}

} // namespace tolvarin
