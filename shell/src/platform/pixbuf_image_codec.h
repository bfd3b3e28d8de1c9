#pragma once

#include "commands/image/image_codec.h"

#include <memory>

namespace tolvarin {

// Decodes every image format the desktop's image library (GdkPixbuf) has a loader for.
std::shared_ptr<const ImageCodec> make_image_codec();

} // namespace tolvarin
