// base64_decode of a TMX layer's text against OpenSSL's EVP_DecodeBlock on
// the same text. Both produce a fresh result each time: ours returns its
// vector, OpenSSL's writes into a buffer the caller allocates.
#include <memory>
#include <string>
#include <vector>

#include <openssl/evp.h>

#include "BenchSupport.h"
#include "base64.h"

namespace {

// The text of a layer of w x h cells: each gid as 4 bytes, least significant
// first, encoded (with padding) by OpenSSL so the input owes nothing to the
// code under test.
std::string layerText(int w, int h) {
    bench::Random random(2024);
    std::vector<unsigned char> bytes;
    bytes.reserve(static_cast<size_t>(w) * h * 4);
    for (int i = 0; i < w * h; ++i) {
        const uint32_t gid = static_cast<uint32_t>(random.between(0, 256));
        for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<unsigned char>(gid >> (8 * b)));
    }
    std::string text((bytes.size() + 2) / 3 * 4 + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&text[0]), bytes.data(),
                                  static_cast<int>(bytes.size()));
    text.resize(static_cast<size_t>(n));
    return text;
}

void ours(benchmark::State& state, int side) {
    const std::string text = layerText(side, side);
    size_t decoded = 0;
    for (auto _ : state) {
        std::vector<int> bytes = base64_decode(text);
        decoded = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    if (decoded != static_cast<size_t>(side) * side * 4)
        state.SkipWithError("base64_decode returned the wrong number of bytes");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void openssl(benchmark::State& state, int side) {
    const std::string text = layerText(side, side);
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    const int n = static_cast<int>(text.size());
    int decoded = 0;
    for (auto _ : state) {
        std::unique_ptr<unsigned char[]> out(new unsigned char[text.size() / 4 * 3]);
        decoded = EVP_DecodeBlock(out.get(), in, n);
        benchmark::DoNotOptimize(out.get());
    }
    // EVP_DecodeBlock counts the bytes that the padding stands for as well.
    if (decoded < side * side * 4) state.SkipWithError("EVP_DecodeBlock failed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

const bool large = bench::addCase(
    {"base64/512x512", "base64_decode of a 512x512 layer's text (1.4 MB); ref: EVP_DecodeBlock",
     1.0},
    [](benchmark::State& s) { ours(s, 512); }, [](benchmark::State& s) { openssl(s, 512); });

const bool small = bench::addCase(
    {"base64/64x64", "base64_decode of a 64x64 layer's text (22 kB); ref: EVP_DecodeBlock", 1.0},
    [](benchmark::State& s) { ours(s, 64); }, [](benchmark::State& s) { openssl(s, 64); });

}  // namespace
