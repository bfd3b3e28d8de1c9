/*
 * Tests the Z85 encoder and make_invocation_key. Z85 turns each group of four bytes into five
 * characters from an 85-character alphabet, so any length that is not a multiple of four is
 * refused. The key test checks that a key has 20 such characters, which is 16 bytes, and that two
 * calls give different keys.
 */
#include "app/invocation_key.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tolvarin {
namespace {

// The alphabet is written out here so the key's characters can be checked without going through
// the encoder.
constexpr std::string_view z85_alphabet =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";

struct Z85Case {
    std::vector<std::uint8_t> bytes;
    std::string text;
};

TEST(Z85, EncodesKnownVectors) {
    // Output length is five characters for every four bytes: empty gives empty, 8 bytes give 10
    // characters, 16 give 20 and 32 give 40.
    const Z85Case cases[] = {
        {{}, ""},
        {{0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B}, "HelloWorld"},
        {{0, 0, 0, 0}, "00000"},
        {{0xFF, 0xFF, 0xFF, 0xFF}, "%nSc0"},
        // The example public key of ZeroMQ RFC 32.
        {{0xBB, 0x88, 0x47, 0x1D, 0x65, 0xE2, 0x65, 0x9B, 0x30, 0xC5, 0x5A, 0x53, 0x21, 0xCE, 0xBB, 0x5A,
          0xAB, 0x2B, 0x70, 0xA3, 0x98, 0x64, 0x5C, 0x26, 0xDC, 0xA2, 0xB2, 0xFC, 0xB4, 0x3F, 0xC5, 0x18},
         "Yne@$w-vo<fVvi]a<NY6T1ed:M$fCG*[IaLV{hID"},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, "009c61o!#m2NH?C3>iWS"},
    };
    for (const Z85Case& c : cases) {
        EXPECT_EQ(z85_encode(c.bytes), c.text) << c.text;
    }
}

TEST(Z85, RefusesLengthsThatAreNotWholeGroups) {
    // Each length leaves one to three bytes over after the last group of four.
    for (std::size_t length : {1, 2, 3, 5, 17}) {
        const std::vector<std::uint8_t> bytes(length, 0x42);
        EXPECT_FALSE(z85_encode(bytes).has_value()) << length;
    }
}

TEST(InvocationKey, IsTwentyZ85CharactersAndNewForEveryLaunch) {
    auto first = make_invocation_key();
    auto second = make_invocation_key();
    ASSERT_TRUE(first.has_value()) << first.error();
    ASSERT_TRUE(second.has_value()) << second.error();
    for (const std::string& key : {*first, *second}) {
        EXPECT_EQ(key.size(), 20u);
        EXPECT_EQ(key.find_first_not_of(z85_alphabet), std::string::npos) << key;
    }
    // Two calls within one process must not give the same key.
    EXPECT_NE(*first, *second);
}

} // namespace
} // namespace tolvarin
