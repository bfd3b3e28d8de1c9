// Answering every embedded file through the private scheme, against bare Brotli decoding of the same streams
// into buffers of the right size, both side by side for many rounds. asset_serving_ratio = reference time /
// our time, each the sum of the per-file medians, so 1.0 means that serving adds nothing to decoding.
#include "assets/embedded_files.h"

#include <algorithm>
#include <brotli/decode.h>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace tolvarin;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int rounds = 201;

struct Reference {
    std::span<const std::uint8_t> stream;
    std::size_t decoded_size = 0;
};

std::size_t sink = 0;

std::unique_ptr<std::uint8_t[]> decode_reference(const Reference& file) {
    auto output = std::make_unique_for_overwrite<std::uint8_t[]>(file.decoded_size);
    std::size_t size = file.decoded_size;
    if (BrotliDecoderDecompress(file.stream.size(), file.stream.data(), &size, output.get()) !=
            BROTLI_DECODER_RESULT_SUCCESS ||
        size != file.decoded_size) {
        return nullptr;
    }
    return output;
}

double elapsed_ms(Clock::time_point since) {
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

double median(std::vector<double> values) {
    std::ranges::sort(values);
    return values[values.size() / 2];
}

} // namespace

int main() {
    const EmbeddedFiles& files = web_client_files();
    if (files.entries.empty()) {
        std::fprintf(stderr, "asset-serving: the embedded table is empty\n");
        return 1;
    }

    std::vector<FileRequest> requests;
    std::vector<Reference> references;
    for (const EmbeddedFile& entry : files.entries) {
        const FileRequest request{std::string(private_scheme_origin) + std::string(entry.key),
                                  std::string(private_scheme_origin)};
        const FileAnswer answer = answer_file_request(files, request);
        const Reference reference{entry.bytes, entry.decoded_size};
        const auto decoded = decode_reference(reference);
        // Both sides must do the same work: the answer is the file itself, byte for byte.
        if (answer.status != 200 || !decoded ||
            !std::equal(answer.body.begin(), answer.body.end(), decoded.get())) {
            std::fprintf(stderr, "asset-serving: %.*s is not answered with its own bytes\n",
                         static_cast<int>(entry.key.size()), entry.key.data());
            return 1;
        }
        requests.push_back(request);
        references.push_back(reference);
    }

    // Every round answers and decodes each file once, the two back to back in alternating order, so that a
    // change in the machine's load falls on both sides alike; per-file medians drop the calls that the
    // scheduler interrupted.
    std::vector<std::vector<double>> ours(requests.size());
    std::vector<std::vector<double>> reference(requests.size());
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < requests.size(); ++i) {
            for (int side = 0; side < 2; ++side) {
                const auto start = Clock::now();
                if ((side + round + i) % 2 == 0) {
                    sink += answer_file_request(files, requests[i]).body.size();
                    ours[i].push_back(elapsed_ms(start));
                } else {
                    sink += decode_reference(references[i]) != nullptr;
                    reference[i].push_back(elapsed_ms(start));
                }
            }
        }
    }

    double ours_total = 0;
    double reference_total = 0;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        ours_total += median(ours[i]);
        reference_total += median(reference[i]);
    }
    std::printf("asset_serving_ratio: %.3f\n", reference_total / ours_total);
    std::printf("asset_serving_ours_ms: %.3f\n", ours_total);
    std::printf("asset_serving_reference_ms: %.3f\n", reference_total);
    return sink == 0 ? 1 : 0;
}
