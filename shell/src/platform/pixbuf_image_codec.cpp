/*
 * Turns encoded image bytes or an image file into an RgbaImage through GdkPixbuf. decode feeds the
 * bytes to a pixbuf loader, and load reads a file. Both pass the resulting pixbuf through to_rgba.
 * make_image_codec hands the codec out as a shared const ImageCodec.
 */
#include "platform/pixbuf_image_codec.h"

#include "platform/gtk/pixbuf_image.h"

namespace tolvarin {
namespace {

// Whenever rgba_from_pixbuf gives back nothing, the result is this one sample-depth message.
std::expected<RgbaImage, std::string> to_rgba(GdkPixbuf* pixbuf) {
    auto image = rgba_from_pixbuf(pixbuf);
    if (!image) {
        return std::unexpected(std::string("the image has more than 8 bits per colour sample"));
    }
    return std::move(*image);
}

class PixbufImageCodec final : public ImageCodec {
  public:
    std::expected<RgbaImage, std::string> decode(std::span<const std::uint8_t> bytes) const override {
        GErrorPtr error;
        auto loader = GObjectPtr<GdkPixbufLoader>::adopt(gdk_pixbuf_loader_new());
        // Once a write has failed and set the error, close is given no error slot, so the write's
        // message is the one kept.
        const bool written =
            gdk_pixbuf_loader_write(loader.get(), bytes.data(), bytes.size(), error.out()) != FALSE;
        // Closing also reports data that ended early; a loader must be closed either way.
        const bool closed = gdk_pixbuf_loader_close(loader.get(), written ? error.out() : nullptr) != FALSE;
        GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get());
        // Without any message from the loader, the error reads as an unknown format.
        if (!written || !closed || pixbuf == nullptr) {
            return std::unexpected(std::string(error ? error.message() : "unrecognised image format"));
        }
        return to_rgba(pixbuf);
    }

    std::expected<RgbaImage, std::string> load(const std::string& path) const override {
        GErrorPtr error;
        auto pixbuf = GObjectPtr<GdkPixbuf>::adopt(gdk_pixbuf_new_from_file(path.c_str(), error.out()));
        if (!pixbuf) {
            return std::unexpected(std::string(error.message()));
        }
        return to_rgba(pixbuf.get());
    }
};

} // namespace

std::shared_ptr<const ImageCodec> make_image_codec() {
    return std::make_shared<PixbufImageCodec>();
}

} // namespace tolvarin
