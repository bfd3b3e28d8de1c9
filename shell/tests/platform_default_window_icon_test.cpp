/*
 * Checks that the built-in window icon loads as a square of straight RGBA bytes with rows from the
 * top, and that the PNG decoder refuses incomplete input and adds an alpha byte to pixels that
 * have none. The icon is sampled at fractions of its side, so the checks hold whatever size the
 * icon is made at.
 */
#include "platform/default_window_icon.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace tolvarin {
namespace {

// Pixels are four bytes each, in rows of width pixels, so pixel (x, y) starts at (y * width + x) *
// 4; on a 4-wide image, (1, 2) starts at byte (2 * 4 + 1) * 4 = 36. The y is widened to size_t
// first so the product is not computed in 32 bits.
std::array<std::uint8_t, 4> pixel(const RgbaImage& image, std::uint32_t x, std::uint32_t y) {
    const std::size_t at = (std::size_t{y} * image.width + x) * 4;
    return {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2], image.pixels[at + 3]};
}

TEST(DefaultWindowIcon, IsTheBrandMarkAsStraightRgbaRowsFromTheTop) {
    const auto icon = load_default_window_icon();
    ASSERT_TRUE(icon.has_value());
    ASSERT_GT(icon->width, 0u);
    ASSERT_EQ(icon->width, icon->height);
    // The buffer must be exactly width * height * 4 bytes with no row padding, or pixel() would
    // read the wrong bytes.
    ASSERT_EQ(icon->pixels.size(), std::size_t{icon->width} * icon->height * 4);

    const std::uint32_t size = icon->width;
    // A rounded navy square with a white letter mark in its upper middle; the corners are transparent.
    EXPECT_EQ(pixel(*icon, 0, 0)[3], 0);
    // A sixteenth in from the top and from the bottom lands in the square's fill, away from the
    // letter; a third of the way down lands on the letter.
    EXPECT_EQ(pixel(*icon, size / 2, size / 16), (std::array<std::uint8_t, 4>{0x0f, 0x1f, 0x4b, 0xff}));
    EXPECT_EQ(pixel(*icon, size / 2, size / 3), (std::array<std::uint8_t, 4>{0xff, 0xff, 0xff, 0xff}));
    EXPECT_EQ(pixel(*icon, size / 2, size - size / 16),
              (std::array<std::uint8_t, 4>{0x0f, 0x1f, 0x4b, 0xff}));
}

TEST(DefaultWindowIcon, BytesThatAreNoCompletePngGiveNoImage) {
    const std::vector<std::uint8_t> png_signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Each case ends earlier than a complete PNG: no bytes, another format's signature, the
    // signature alone, and the signature followed by a chunk cut short.
    const std::vector<std::vector<std::uint8_t>> cases = {
        {},
        {'G', 'I', 'F', '8', '9', 'a'},
        png_signature,
        [&] {
            auto truncated = png_signature;
            truncated.insert(truncated.end(), {0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0, 16});
            return truncated;
        }(),
    };
    for (const auto& bytes : cases) {
        EXPECT_FALSE(decode_png_image(bytes).has_value()) << bytes.size() << " bytes";
    }
}

TEST(DecodePngImage, AddsOpaqueAlphaToAnImageWithoutIt) {
    // A 2 x 1 RGB image (colour type 2): one red pixel, one blue pixel.
    const std::vector<std::uint8_t> png = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
        0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00,
        0x00, 0x7b, 0x40, 0xe8, 0xdd, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78,
        0xda, 0x63, 0xf8, 0xcf, 0x00, 0x04, 0xff, 0x01, 0x07, 0x00, 0x01, 0xff, 0x3d, 0x7d,
        0x8c, 0x49, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
    };
    const auto image = decode_png_image(png);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 2u);
    EXPECT_EQ(image->height, 1u);
    // With no alpha in the source, each pixel gains a fourth byte of 0xff, so two pixels give
    // eight bytes rather than six.
    EXPECT_EQ(image->pixels, (std::vector<std::uint8_t>{0xff, 0, 0, 0xff, 0, 0, 0xff, 0xff}));
}

} // namespace
} // namespace tolvarin
