#pragma once

#include "platform/gtk/gobject_ptr.h"
#include "values/rgba_image.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <optional>

namespace tolvarin {

// The pixbuf's pixels as straight RGBA rows without padding; an alpha channel is added when it has none.
// Nothing for pixbufs of other than 8 bits per sample.
std::optional<RgbaImage> rgba_from_pixbuf(GdkPixbuf* pixbuf);

// A pixbuf over a copy of the image's pixels; empty for an image whose pixels do not fill its size.
GObjectPtr<GdkPixbuf> pixbuf_from_rgba(const RgbaImage& image);

} // namespace tolvarin
