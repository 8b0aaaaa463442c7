// Decodes arbitrary text and checks what every decoding must satisfy: bytes
// 0..255, at most three bytes for four characters, both decoders agreeing,
// and the decoded bytes encoding back to text that decodes to them again.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base64.h"

namespace {

void fail(const char* what) {
    std::fprintf(stderr, "fuzz_base64_decode: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<int> decoded = base64_decode(text);
    const std::vector<unsigned char> bytes = base64_decode_bytes(text);

    if (decoded.size() > size / 4 * 3 + 2) fail("more bytes than the text can hold");
    if (decoded.size() != bytes.size()) fail("the two decoders disagree on the length");
    for (size_t i = 0; i < decoded.size(); ++i) {
        if (decoded[i] < 0 || decoded[i] > 255) fail("element outside 0..255");
        if (decoded[i] != bytes[i]) fail("the two decoders disagree on a byte");
    }

    const std::string again = base64_encode(bytes.data(), static_cast<unsigned int>(bytes.size()));
    if (base64_decode_bytes(again) != bytes) fail("re-encoded bytes decode differently");
    return 0;
}
