/*
 * Tests the image command group against the fake codec. Images are created from raw RGBA or from
 * decoded bytes, read back by resource id, and freed through the separate resources group, which
 * shares the same ResourceTable. A parameterised suite checks the exact error text for each kind
 * of malformed argument.
 */
#include "commands/image/image_group.h"
#include "commands/resources/resources_group.h"
#include "commands_fake_hosts.h"

#include <gtest/gtest.h>

namespace tolvarin {
namespace {

using nlohmann::json;
using testing_hosts::json_answer;
using testing_hosts::run_command;

class ImageGroup : public testing::Test {
  protected:
    // Shared by both groups below, so a rid made by images can be closed by closer. It must be
    // declared first, because the groups' initialisers read it and members are built in
    // declaration order.
    std::shared_ptr<ResourceTable> resources = std::make_shared<ResourceTable>();
    CommandGroup images = make_image_group(resources, std::make_shared<testing_hosts::FakeImageCodec>(),
                                           testing_hosts::inline_runner());
    CommandGroup closer = make_resources_group(resources);
};

TEST_F(ImageGroup, KeepsImagesUntilTheyAreClosed) {
    // 8 bytes for a 2 x 1 image: 2 * 1 * 4 = 8.
    const json rid = json_answer(
        run_command(images, "new", {{"rgba", {1, 2, 3, 4, 5, 6, 7, 8}}, {"width", 2}, {"height", 1}}));
    ASSERT_TRUE(rid.is_number_unsigned()) << rid;
    EXPECT_EQ(json_answer(run_command(images, "size", {{"rid", rid}})), (json{{"width", 2}, {"height", 1}}));
    const CommandResult pixels = run_command(images, "rgba", {{"rid", rid}});
    ASSERT_TRUE(pixels);
    EXPECT_EQ(std::get<Bytes>(*pixels), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));

    // Once closed, the image group no longer finds the rid, and a second close fails inside the
    // resources group itself with its own wording.
    EXPECT_EQ(json_answer(run_command(closer, "close", {{"rid", rid}})), nullptr);
    EXPECT_EQ(json_answer(run_command(images, "size", {{"rid", rid}})),
              (json{{"error", "no image has the resource id " + rid.dump()}}));
    EXPECT_EQ(json_answer(run_command(closer, "close", {{"rid", rid}})),
              (json{{"error", "no resource has the id " + rid.dump()}}));
}

TEST_F(ImageGroup, DecodesThroughTheCodecAndPassesItsFailures) {
    const json rid =
        json_answer(run_command(images, "from_bytes", {{"bytes", {'I', 'M', 'G', 1, 1, 9, 8, 7, 6}}}));
    ASSERT_TRUE(rid.is_number_unsigned()) << rid;
    EXPECT_EQ(json_answer(run_command(images, "size", {{"rid", rid}})), (json{{"width", 1}, {"height", 1}}));
    EXPECT_EQ(json_answer(run_command(images, "from_bytes", {{"bytes", {1, 2}}})),
              (json{{"error", "unrecognised image format"}}));
    EXPECT_EQ(json_answer(run_command(images, "from_path", {{"path", "/nowhere.png"}})),
              (json{{"error", "cannot open /nowhere.png"}}));
}

struct RefusalCase {
    const char* command;
    json args;
    const char* error;
};

// Lets gtest print a failing case as its command and arguments instead of raw bytes.
void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.command << " " << c.args.dump();
}

class ImageRefusals : public ImageGroup, public testing::WithParamInterface<RefusalCase> {};

TEST_P(ImageRefusals, NameTheProblem) {
    EXPECT_EQ(json_answer(run_command(images, GetParam().command, GetParam().args)),
              (json{{"error", GetParam().error}}));
}

// The second case has an empty rgba yet is refused for its size, so the size limit is checked
// before the byte count. A value outside its range, such as 256 for a byte or 1.5 for a width, is
// reported under the argument that carries it.
INSTANTIATE_TEST_SUITE_P(
    BadArguments, ImageRefusals,
    testing::Values(
        RefusalCase{"new",
                    {{"rgba", {1, 2, 3}}, {"width", 1}, {"height", 1}},
                    "an image of 1 x 1 pixels needs 4 bytes of RGBA, got 3"},
        RefusalCase{"new",
                    {{"rgba", json::array()}, {"width", 4294967295U}, {"height", 4294967295U}},
                    "an image of 4294967295 x 4294967295 pixels is too large"},
        RefusalCase{"new",
                    {{"rgba", {1, 256, 3, 4}}, {"width", 1}, {"height", 1}},
                    "invalid args `rgba` for command `new`: invalid value: 256, expected a byte (0 to 255)"},
        RefusalCase{
            "new",
            {{"rgba", {1, 2, 3, 4}}, {"width", 1.5}, {"height", 1}},
            "invalid args `width` for command `new`: invalid value: 1.5, expected an unsigned 32-bit number"},
        RefusalCase{"rgba", {{"rid", 77}}, "no image has the resource id 77"},
        RefusalCase{"size", json::object(),
                    "invalid args `rid` for command `size`: command size missing required key rid"}));

} // namespace
} // namespace tolvarin
