/*
 * Builds the `image` command group, which turns raw RGBA lists, encoded image bytes or image files
 * into RgbaImage values kept in a shared ResourceTable, and reads them back by resource id. The
 * two decoding commands go through the ImageCodec on worker threads of `runner` via
 * answer_in_background. Building from raw RGBA and reading pixels or size answer at once. Every
 * creating command ends in store, and rgba and size find their image through image_arg.
 */
#include "commands/image/image_group.h"

#include "bridge/read_args.h"

#include <limits>

namespace tolvarin {
namespace {

using nlohmann::json;

// Turns a built or decoded image into the command's answer: a failure's text passes through
// unchanged, otherwise the image is moved into a shared const object and the answer is the id the
// table gives it.
CommandResult store(ResourceTable& resources, std::expected<RgbaImage, std::string> image) {
    if (!image) {
        return std::unexpected(image.error());
    }
    return json(resources.add(std::make_shared<const RgbaImage>(std::move(*image))));
}

// Reads the `rid` argument and looks it up as an RgbaImage; a bad argument fails with read_args's
// text, and an id for which the table gives no image fails with a message naming that id.
std::expected<std::shared_ptr<const RgbaImage>, std::string> image_arg(const ResourceTable& resources,
                                                                       const CommandCall& call) {
    struct Args {
        std::uint32_t rid = 0;
    };
    const auto args = read_args<Args>(call, arg("rid", &Args::rid));
    if (!args) {
        return std::unexpected(args.error());
    }
    auto image = resources.get<const RgbaImage>(args->rid);
    if (!image) {
        return std::unexpected("no image has the resource id " + std::to_string(args->rid));
    }
    return image;
}

} // namespace

// Each command's lambda holds its own shared_ptr to the table (and the codec where it decodes), so
// these stay alive as long as any registered command does.
CommandGroup make_image_group(std::shared_ptr<ResourceTable> resources,
                              std::shared_ptr<const ImageCodec> codec, TaskRunner runner) {
    CommandGroup group("image");
    group.add("new", answer_now([resources](const CommandCall& call) -> CommandResult {
                  struct Args {
                      Bytes rgba;
                      std::uint32_t width = 0;
                      std::uint32_t height = 0;
                  };
                  auto args = read_args<Args>(call, arg("rgba", &Args::rgba), arg("width", &Args::width),
                                              arg("height", &Args::height));
                  if (!args) {
                      return std::unexpected(args.error());
                  }
                  Bytes& pixels = args->rgba;
                  const std::uint32_t width = args->width;
                  const std::uint32_t height = args->height;
                  const std::string dimensions = std::to_string(width) + " x " + std::to_string(height);
                  // width * height * 4 stays below 2^66, which may not fit 64 bits; such an image fits no
                  // list anyway.
                  if (width != 0 && height > std::numeric_limits<std::uint64_t>::max() / 4 / width) {
                      return std::unexpected("an image of " + dimensions + " pixels is too large");
                  }
                  // After the bound check this product cannot overflow; e.g. 2 x 3 gives 2 * 3 * 4
                  // = 24, so a 24-byte list is accepted and one of 23 or 25 bytes is refused with
                  // both counts in the message.
                  const std::uint64_t expected = std::uint64_t{width} * height * 4;
                  if (pixels.size() != expected) {
                      return std::unexpected("an image of " + dimensions + " pixels needs " +
                                             std::to_string(expected) + " bytes of RGBA, got " +
                                             std::to_string(pixels.size()));
                  }
                  // The pixel bytes are moved, not copied, into the image, which is why `args` is
                  // not const here.
                  return store(*resources, RgbaImage{std::move(pixels), width, height});
              }));
    group.add("from_bytes",
              answer_in_background(runner, [resources, codec](const CommandCall& call) -> CommandResult {
                  struct Args {
                      Bytes bytes;
                  };
                  const auto args = read_args<Args>(call, arg("bytes", &Args::bytes));
                  if (!args) {
                      return std::unexpected(args.error());
                  }
                  // A decode failure reaches store and becomes the command's error text; no
                  // resource is added for it.
                  return store(*resources, codec->decode(args->bytes));
              }));
    group.add("from_path",
              answer_in_background(runner, [resources, codec](const CommandCall& call) -> CommandResult {
                  struct Args {
                      std::string path;
                  };
                  const auto args = read_args<Args>(call, arg("path", &Args::path));
                  if (!args) {
                      return std::unexpected(args.error());
                  }
                  // The path goes to the codec as written; load reports a file it cannot read or
                  // decode with the library's text.
                  return store(*resources, codec->load(args->path));
              }));
    group.add("rgba", answer_now([resources](const CommandCall& call) -> CommandResult {
                  const auto image = image_arg(*resources, call);
                  if (!image) {
                      return std::unexpected(image.error());
                  }
                  // The stored image is shared and const, so its pixels are copied out and the
                  // resource stays as it was.
                  return Bytes((*image)->pixels);
              }));
    group.add("size", answer_now([resources](const CommandCall& call) -> CommandResult {
                  const auto image = image_arg(*resources, call);
                  if (!image) {
                      return std::unexpected(image.error());
                  }
                  return json{{"width", (*image)->width}, {"height", (*image)->height}};
              }));
    return group;
}

} // namespace tolvarin
