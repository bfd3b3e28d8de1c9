/*
 * Prepares a file's bytes for embedding: brotli_compress turns them into one Brotli stream, and
 * script_hash turns them into a quoted sha256 source string. Each returns nothing when its library
 * call fails.
 */
#include "file_encoding.h"

#include <brotli/encode.h>
#include <openssl/evp.h>

namespace tolvarin {

namespace {

// Grows the window until it holds the whole input or hits the maximum. A 5000-byte file stops at
// 13 bits, since 2^12 - 16 = 4080 is too small and 2^13 - 16 = 8176 suffices.
int window_bits_for(std::size_t size) {
    int bits = BROTLI_MIN_WINDOW_BITS;
    // The window holds 2^bits - 16 bytes.
    while (bits < BROTLI_MAX_WINDOW_BITS && (std::size_t{1} << bits) - 16 < size) {
        ++bits;
    }
    return bits;
}

} // namespace

std::optional<std::vector<std::uint8_t>> brotli_compress(std::span<const std::uint8_t> data) {
    std::size_t encoded_size = BrotliEncoderMaxCompressedSize(data.size());
    if (encoded_size == 0) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> encoded(encoded_size);
    if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, window_bits_for(data.size()), BROTLI_MODE_GENERIC,
                               data.size(), data.data(), &encoded_size, encoded.data())) {
        return std::nullopt;
    }
    // The encoder wrote the real length back into encoded_size.
    encoded.resize(encoded_size);
    return encoded;
}

std::optional<std::string> script_hash(std::span<const std::uint8_t> data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digest_size = 0;
    if (EVP_Digest(data.data(), data.size(), digest, &digest_size, EVP_sha256(), nullptr) != 1) {
        return std::nullopt;
    }
    // Base64 of n bytes takes 4 * ceil(n / 3) characters; EVP_EncodeBlock adds a terminating NUL.
    std::string encoded(4 * ((digest_size + 2) / 3) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()), digest,
                                        static_cast<int>(digest_size));
    if (written < 0) {
        return std::nullopt;
    }
    // written leaves out the NUL, so 32 digest bytes give 44 characters.
    encoded.resize(static_cast<std::size_t>(written));
    return "'sha256-" + encoded + "'";
}

} // namespace tolvarin
