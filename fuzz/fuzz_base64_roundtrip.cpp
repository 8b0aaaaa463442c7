// Encodes arbitrary bytes and decodes the text: the bytes must come back
// unchanged, and the text must have 4 x ceil(n / 3) characters of the
// alphabet with '=' only as padding at its end.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base64.h"

namespace {

void fail(const char* what) {
    std::fprintf(stderr, "fuzz_base64_roundtrip: %s\n", what);
    std::abort();
}

bool inAlphabet(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

void checkShape(const std::string& text, size_t inputSize) {
    if (text.size() != (inputSize + 2) / 3 * 4) fail("wrong encoded length");
    const size_t pads = inputSize % 3 == 0 ? 0 : 3 - inputSize % 3;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool padSlot = i >= text.size() - pads;
        if (padSlot ? text[i] != '=' : !inAlphabet(text[i])) fail("wrong character in the text");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = base64_encode(data, static_cast<unsigned int>(size));
    checkShape(text, size);

    const std::vector<int> decoded = base64_decode(text);
    if (decoded.size() != size) fail("round trip changed the length");
    for (size_t i = 0; i < size; ++i)
        if (decoded[i] != data[i]) fail("round trip changed a byte");
    return 0;
}
