// base64_decode of a TMX layer's text against OpenSSL's EVP_DecodeBlock on
// the same text. Both produce a fresh result each time: ours returns its
// vector, OpenSSL's writes into a buffer the caller allocates.
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include "BenchSupport.h"
#include "base64.h"

namespace {

// The text of a layer of side x side cells: each gid as 4 bytes, least
// significant first, encoded (with padding) by OpenSSL so the input owes
// nothing to the code under test.
std::string layerText(int side) {
    bench::Random random(2024);
    std::vector<unsigned char> bytes;
    bytes.reserve(static_cast<size_t>(side) * side * 4);
    for (int i = 0; i < side * side; ++i) {
        const uint32_t gid = static_cast<uint32_t>(random.between(0, 256));
        for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<unsigned char>(gid >> (8 * b)));
    }
    std::string text((bytes.size() + 2) / 3 * 4 + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&text[0]), bytes.data(),
                                  static_cast<int>(bytes.size()));
    text.resize(static_cast<size_t>(n));
    return text;
}

size_t decodeOurs(const std::string& text) {
    const std::vector<int> bytes = base64_decode(text);
    benchmark::DoNotOptimize(bytes.data());
    return bytes.size();
}

int decodeOpenssl(const std::string& text) {
    std::unique_ptr<unsigned char[]> out(new unsigned char[text.size() / 4 * 3]);
    const int n = EVP_DecodeBlock(out.get(), reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
    benchmark::DoNotOptimize(out.get());
    return n;
}

bool addSize(const char* name, int side, const char* reference) {
    // Shared by the functions of the case; made on first use.
    auto text = std::make_shared<std::string>();
    bench::Case c;
    c.name = name;
    c.reference = reference;
    c.maxRatio = 1.0;
    c.inputs = [text, side] {
        if (text->empty()) *text = layerText(side);
        return std::string();
    };
    c.check = [text, side] {
        const size_t bytes = static_cast<size_t>(side) * side * 4;
        if (decodeOurs(*text) != bytes) return std::string("base64_decode gave the wrong size");
        // EVP_DecodeBlock counts the bytes that the padding stands for too.
        if (decodeOpenssl(*text) < static_cast<int>(bytes))
            return std::string("EVP_DecodeBlock failed");
        return std::string();
    };
    c.ours = [text] { decodeOurs(*text); };
    c.ref = [text] { decodeOpenssl(*text); };
    return bench::addCase(c);
}

const bool large =
    addSize("base64/512x512", 512,
            "base64_decode of a 512x512 layer's text (1.4 MB); ref: EVP_DecodeBlock");
const bool small = addSize("base64/64x64", 64,
                           "base64_decode of a 64x64 layer's text (22 kB); ref: EVP_DecodeBlock");

}  // namespace
