/*
 * Looks up compiled-in web client files and inflates them. find hashes the key with the table's
 * SipHash key and uses the result to pick a bucket's displacement pair; that pair turns the hash
 * into exactly one slot, which is then compared with the key. get_embedded_file then decodes that
 * slot's Brotli stream into a buffer of its recorded size, and any mismatch yields nothing.
 */
#include "assets/embedded_files.h"

#include "assets/sip_hash.h"

#include <brotli/decode.h>
#include <memory>

namespace tolvarin {

namespace {

// Lets unique_ptr free the decoder state on every return path.
struct DecoderDeleter {
    void operator()(BrotliDecoderState* state) const noexcept { BrotliDecoderDestroyInstance(state); }
};

// Decodes one complete stream of a known length. A stream that ends early, is invalid, decodes to another
// length or carries bytes after its end is damaged, and nothing of it is returned.
std::optional<std::vector<std::uint8_t>> decode_brotli(std::span<const std::uint8_t> stream,
                                                       std::size_t decoded_size) {
    const std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
    if (!decoder) {
        return std::nullopt;
    }
    // A single call decodes the whole stream, because the output buffer is already the full
    // decoded size.
    std::vector<std::uint8_t> output(decoded_size);
    const std::uint8_t* next_in = stream.data();
    std::size_t available_in = stream.size();
    std::uint8_t* next_out = output.data();
    std::size_t available_out = output.size();
    const BrotliDecoderResult result = BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in,
                                                                     &available_out, &next_out, nullptr);
    // An overlong stream stops with output still needed, a short one leaves `available_out` above
    // zero, and trailing bytes leave `available_in` above zero. Each of these is treated as
    // damaged.
    if (result != BROTLI_DECODER_RESULT_SUCCESS || available_in != 0 || available_out != 0) {
        return std::nullopt;
    }
    return output;
}

} // namespace

const EmbeddedFile* EmbeddedFiles::find(std::string_view key) const noexcept {
    // Without this check, the modulo operations below would divide by zero.
    if (entries.empty() || displacements.empty()) {
        return nullptr;
    }
    const SipHash128 hash = sip_hash_1_3_128(0, hash_key, key);
    // The bucket comes from the upper half of `low`; `f1` and `f2` come from the lower halves of
    // `low` and `high`. This split must match the table generator exactly.
    const auto bucket = static_cast<std::uint32_t>(hash.low >> 32);
    const auto f1 = static_cast<std::uint32_t>(hash.low);
    const auto f2 = static_cast<std::uint32_t>(hash.high);
    const auto& [d1, d2] = displacements[bucket % displacements.size()];
    const std::uint32_t mixed = d2 + f1 * d1 + f2; // wraps modulo 2^32 by design
    const EmbeddedFile& entry = entries[mixed % entries.size()];
    // Every key lands in some slot, so the comparison is what turns away keys the table never
    // held.
    return entry.key == key ? &entry : nullptr;
}

std::optional<std::vector<std::uint8_t>> get_embedded_file(const EmbeddedFiles& files, std::string_view key) {
    const EmbeddedFile* file = files.find(key);
    if (file == nullptr) {
        return std::nullopt;
    }
    return decode_brotli(file->bytes, file->decoded_size);
}

} // namespace tolvarin
