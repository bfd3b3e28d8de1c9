#pragma once

#include "bridge/command_group.h"
#include "commands/image/image_codec.h"
#include "commands/resources/resource_table.h"

#include <memory>

namespace tolvarin {

// The `image` group: images as resources.
//   new {rgba: [byte], width, height} -> rid; the pixel list holds exactly width * height * 4 bytes.
//   from_bytes {bytes: [byte]} -> rid of the decoded image file.
//   from_path {path} -> rid of the image file at the path.
//   rgba {rid} -> the pixels as raw bytes.   size {rid} -> {width, height}.
// Decoding runs on worker threads of `runner`; `codec` must be safe to call from them.
CommandGroup make_image_group(std::shared_ptr<ResourceTable> resources,
                              std::shared_ptr<const ImageCodec> codec, TaskRunner runner);

} // namespace tolvarin
